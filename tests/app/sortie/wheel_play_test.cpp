// The proving ground's player opens the inventory wheel, picks the pistol of slot 1 and
// closes the wheel, through the input path alone: the mouse (the wheel key, a click on the
// slot), the gamepad (the wheel button, the left stick pointing at the slot) and touch (the
// on-screen wheel control and a tap on the slot, with the game's settings in mobileDebug).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/asset_database.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "src/game/game_manager.h"
#include "src/game/onscreen_controls.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using nlohmann::json;
constexpr int kPistolSlot = 1;
constexpr int kWheelControl = 10;  // the on-screen control that opens the wheel

enum class Way { Mouse, Gamepad, Touch };

struct WheelPlay {
    const char* name;
    Way way;
};

class WheelPlayTest : public test::TouchSettingsTest,
                      public ::testing::WithParamInterface<WheelPlay> {
protected:
    void Load(bool touch) {
        ASSERT_NO_FATAL_FAILURE(UseTouch(touch));
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        ui = FindGameUIManager(world).get();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->CharacterUI.Inventory.MainObject) << "the level UI's wheel";
    }
    Vec2 CenterOf(GameObject& element) {
        auto& uiSystem = world.System<ui::UiSystem>();
        uiSystem.UpdateCanvases();
        Vec2 p{0};
        auto* rect = element.GetComponent<ui::RectTransform>();
        EXPECT_TRUE(rect && uiSystem.ElementScreenCenter(*rect, p)) << element.name();
        return p;
    }
    static json Touch(int frame, const char* phase, Vec2 p) {
        return {{"frame", frame}, {"touch", {{"id", 2}, {"phase", phase}, {"x", p.x}, {"y", p.y}}}};
    }
    // The input of each step: open the wheel, choose the slot, close the wheel.
    json OpenWheel(Way way) {
        switch (way) {
            case Way::Mouse: return json::array({{{"frame", 0}, {"tap", "Tab"}}});
            case Way::Gamepad: return json::array({{{"frame", 0}, {"tap", "JoystickButton3"}}});
            case Way::Touch: {
                const Vec2 p = CenterOf(*ui->uiButtons[kWheelControl]);
                return json::array({Touch(0, "Began", p), Touch(1, "Ended", p)});
            }
        }
        return {};
    }
    json ChooseSlot(Way way, int slot) {
        GameObject& button = ui->CharacterUI.Inventory.WeaponsButtons[size_t(slot)]->gameObject();
        switch (way) {
            case Way::Mouse: {
                const Vec2 p = CenterOf(button);
                return json::array({{{"frame", 0}, {"mouse", {{"x", p.x}, {"y", p.y}}}},
                                    {{"frame", 1}, {"press", "Mouse0"}},
                                    {{"frame", 2}, {"release", "Mouse0"}}});
            }
            case Way::Gamepad:  // slot 1 is straight up on the wheel
                return json::array({{{"frame", 0}, {"gamepad", {{"axis", 1}, {"value", 1}}}},
                                    {{"frame", 2}, {"gamepad", {{"axis", 1}, {"value", 0}}}}});
            case Way::Touch: {
                const Vec2 p = CenterOf(button);
                return json::array({Touch(0, "Began", p), Touch(1, "Ended", p)});
            }
        }
        return {};
    }
    const WeaponController* Held() {
        InventoryManager* inventory = Inventory();
        const GameObject* weapon = inventory ? inventory->currentWeapon.get() : nullptr;
        return weapon && weapon->activeInHierarchy() ? weapon->GetComponent<WeaponController>()
                                                     : nullptr;
    }

    UIManager* ui = nullptr;
};

TEST_P(WheelPlayTest, OpensPicksThePistolAndCloses) {
    const Way way = GetParam().way;
    ASSERT_NO_FATAL_FAILURE(Load(way == Way::Touch));
    LogCapture log;
    Frames(test::kSettledFrames);
    InventoryManager* inventory = Inventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_TRUE(Held() && Held()->gameObject().name() == "Rifle") << "the starting weapon";
    // A weapon still being taken refuses the wheel.
    for (int i = 0; i < 240 && !inventory->hasWeaponTaken; ++i) Frames(1);
    ASSERT_TRUE(inventory->hasWeaponTaken);

    Script(OpenWheel(way));
    Frames(3);
    ASSERT_TRUE(inventory->WheelOpen()) << "opened";
    EXPECT_TRUE(rig->cameraPause);
    if (way == Way::Touch)
        for (int i = 0; i < kOnScreenButtonSlots; ++i)
            if (ui->uiButtons[size_t(i)]) {
                EXPECT_EQ(ui->uiButtons[size_t(i)]->activeSelf(), i == kWheelControl)
                    << "only the wheel's control shows: " << ui->uiButtons[size_t(i)]->name();
            }

    Script(ChooseSlot(way, kPistolSlot));
    Frames(4);
    EXPECT_EQ(inventory->currentSlot, kPistolSlot) << "the pending choice";
    EXPECT_TRUE(inventory->hasWeaponChanged);
    EXPECT_EQ(Held()->gameObject().name(), "Rifle") << "the weapon stays in hand while open";
    // The level's other character (the training dummy) shares the wheel: the rifle's slot,
    // highlighted when the wheel opened, goes back to its own normal look.
    const ui::Button& rifleSlot = *ui->CharacterUI.Inventory.WeaponsButtons[0];
    EXPECT_NE(rifleSlot.colors.normalColor, rifleSlot.colors.highlightedColor)
        << "the slot left is no longer highlighted";

    Script(OpenWheel(way));  // the same input closes it again
    Frames(3);
    EXPECT_FALSE(inventory->WheelOpen()) << "closed";
    EXPECT_FALSE(rig->cameraPause);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->gameObject().name(), "Pistol") << "the choice is applied on closing";
    if (way == Way::Touch)
        for (int i = 0; i < kOnScreenButtonSlots; ++i)
            if (ui->uiButtons[size_t(i)]) {
                EXPECT_EQ(ui->uiButtons[size_t(i)]->activeSelf(), ui->buttonsWereActive[size_t(i)])
                    << "the controls come back: " << ui->uiButtons[size_t(i)]->name();
            }
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << (log.messages().empty() ? "" : log.messages()[0].text);
}

INSTANTIATE_TEST_SUITE_P(ThreeWays, WheelPlayTest,
                         ::testing::Values(WheelPlay{"Mouse", Way::Mouse},
                                           WheelPlay{"Gamepad", Way::Gamepad},
                                           WheelPlay{"Touch", Way::Touch}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sortie
