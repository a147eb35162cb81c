// The level UI on the proving ground: the game manager instantiates it and the player takes
// it; the character display shows, the pause pages wait hidden; the game's 17 on-screen
// control templates build on it, lie on a 1920 x 1080 screen without covering each other or
// the display, and each one reaches the action it is wired to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sortie/modules.h"
#include "engine/core/content_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_test_hook.h"
#include "src/character/controller.h"
#include "src/game/game_manager.h"
#include "src/game/onscreen_controls.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

constexpr Vec2 kScreen{1920, 1080};
constexpr float kSafeMargin = 40;  // pixels every control keeps from the screen's edges

// The screen at `size` for as long as it lives (the UI reads the screen every frame).
struct ScreenSize {
    explicit ScreenSize(Vec2 size) { Screen::SetSize(int(size.x), int(size.y)); }
    ~ScreenSize() { Screen::SetSize(old.x, old.y); }
    glm::ivec2 old{Screen::width(), Screen::height()};
};

// The object path World::Find takes ("Game UI/Canvas/HUD").
std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Screen rectangle of a UI element: lower-left and upper-right corners, pixels.
struct ScreenRect {
    Vec2 min, max;
    Vec2 centre() const { return (min + max) * 0.5f; }
    bool Overlaps(const ScreenRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};
ScreenRect RectOf(const GameObject& go) {
    const auto c = go.GetComponent<ui::RectTransform>()->GetWorldCorners();
    return {Vec2(c[0]), Vec2(c[2])};
}

class GameUi : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        GameObject* holder = world.Find("Game Manager");
        ASSERT_NE(holder, nullptr);
        manager = holder->GetComponent<GameManager>();
        ASSERT_NE(manager, nullptr);
        ui = manager->CurrentUIManager.get();
        ASSERT_NE(ui, nullptr) << "the game manager created the level UI";
    }

    LogCapture log;  // from before the scene loads
    GameManager* manager = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(GameUi, TheLevelUiShowsTheCharacterDisplayAndKeepsThePauseMenuHidden) {
    Frames(10);
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << (log.messages().empty() ? "" : log.messages()[0].text);
    auto* player = world.Find("Player")->GetComponent<Controller>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->UIManager.get(), ui) << "the player took the game manager's UI";

    // Every reference of the display, the wheel and the pause menu is filled.
    const UIHelper::CharacterUI& hud = ui->CharacterUI;
    const UIHelper::Inventory& wheel = hud.Inventory;
    const UIHelper::singlePlayerGame& menu = ui->SinglePlayerGame;
    std::vector<const GameObject*> members = {hud.MainObject.get(), wheel.MainObject.get(),
                                              menu.PauseMainObject.get(),
                                              menu.OptionsMainObject.get()};
    auto add = [&](const auto&... refs) {
        ((members.push_back(refs ? &refs->gameObject() : nullptr)), ...);
    };
    add(hud.WeaponAmmo, hud.Health, hud.HealthBar, hud.WeaponAmmoImagePlaceholder, hud.PickupImage,
        wheel.UpWeaponButton, wheel.DownWeaponButton, wheel.UpHealthButton, wheel.DownHealthButton,
        wheel.UpAmmoButton, wheel.DownAmmoButton, wheel.AmmoButton, wheel.HealthButton,
        wheel.WeaponsCount, wheel.AmmoKitsCount, wheel.CurrentAmmoValue, wheel.HealthKitsCount,
        wheel.CurrentHealthValue, wheel.HealthImage, wheel.AmmoImage, menu.Exit, menu.Resume,
        menu.Options, menu.Restart, menu.OptionsBack);
    for (int i = 0; i < UIHelper::kWeaponSlots; ++i)
        add(wheel.WeaponsButtons[i], wheel.WeaponAmmoText[i], wheel.WeaponImagePlaceholder[i]);
    for (size_t i = 0; i < members.size(); ++i) EXPECT_NE(members[i], nullptr) << "member " << i;

    // One graphics button per quality level of the project, labelled with its name.
    const auto& levels = ProjectSettings::Current().qualityLevels;
    ASSERT_EQ(menu._GraphicsButtons.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& entry = menu._GraphicsButtons[i];
        EXPECT_EQ(entry.QualityIndex, static_cast<int>(i));
        ASSERT_TRUE(entry.Button);
        const auto* label = entry.Button->gameObject().GetComponentInChildren<ui::Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, levels[i].name);
    }

    // The display shows; the ammunition text shows for the rifle the player starts with, the
    // pick-up image waits for something to pick up, the wheel's elements wait active under
    // its hidden root, the pause and options pages are hidden.
    for (const GameObject* go :
         {hud.MainObject.get(), &hud.Health->gameObject(), &hud.HealthBar->gameObject(),
          &hud.WeaponAmmoImagePlaceholder->gameObject()})
        EXPECT_TRUE(go->activeInHierarchy()) << go->name();
    EXPECT_TRUE(hud.WeaponAmmo->gameObject().activeInHierarchy());
    EXPECT_FALSE(hud.PickupImage->gameObject().activeInHierarchy());
    EXPECT_FALSE(wheel.MainObject->activeSelf());
    EXPECT_TRUE(wheel.HealthButton->gameObject().activeSelf());
    EXPECT_TRUE(wheel.WeaponsCount->gameObject().activeSelf());
    EXPECT_FALSE(menu.PauseMainObject->activeInHierarchy());
    EXPECT_FALSE(menu.OptionsMainObject->activeInHierarchy());

    // The bar can show any share of the health: a fill, not a stretched image.
    EXPECT_EQ(hud.HealthBar->type, ui::ImageType::Filled);
    EXPECT_EQ(hud.HealthBar->fillMethod, ui::FillMethod::Horizontal);
}

TEST_F(GameUi, TheGamesControlTemplatesBuildAndEachReachesItsAction) {
    auto settings = manager->projectSettings;
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->uiButtons.size(), size_t(kOnScreenControlSlots));
    const ScreenSize size(kScreen);
    ui::UiSystem& screen = world.System<ui::UiSystem>();
    Frames(1);

    std::vector<std::string> calls;
    auto record = [&calls](std::string what) { return [&calls, what] { calls.push_back(what); }; };
    OnScreenActions a;
    a.aim = record("aim");
    a.reload = record("reload");
    a.changeCameraType = record("view");
    a.changeAttackMode = record("attack mode");
    a.dropWeapon = record("drop");
    a.attack = [&calls](bool down) { calls.push_back(down ? "attack down" : "attack up"); };
    a.sprint = [&calls](bool on, const std::string& type) { calls.push_back("sprint " + type); };
    a.crouch = [&calls](bool on, const std::string& type) { calls.push_back("crouch " + type); };
    a.jump = record("jump");
    a.pause = record("pause");
    a.inventoryToggle = record("inventory");
    a.pickUp = record("pick up");
    a.switchCharacter = record("switch");
    a.previousWeapon = record("previous");
    a.nextWeapon = record("next");
    log.Clear();
    ASSERT_TRUE(BuildOnScreenControls(*ui, *settings, a)) << "not built before, by the character";
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0)
        << (log.messages().empty() ? "" : log.messages().back().text);

    for (int i = 0; i < kOnScreenControlSlots; ++i) {
        ASSERT_TRUE(ui->uiButtons[i]) << "slot " << i;
        EXPECT_EQ(ui->uiButtons[i]->GetComponent<ui::Button>() == nullptr, i >= 15) << "slot " << i;
        EXPECT_NE(ui->uiButtons[i]->GetComponent<ui::Image>(), nullptr) << "slot " << i;
    }
    // The pick-up control shows while something can be picked up; show it as that would.
    EXPECT_FALSE(ui->uiButtons[11]->activeSelf());
    ui->uiButtons[11]->SetActive(true);
    screen.UpdateCanvases();

    // The round controls lie inside the screen's safe margins and cover neither each other
    // nor the panels of the character display.
    std::vector<ScreenRect> panels;
    for (const char* panel : {"Health Panel", "Weapon Panel"}) {
        Transform* t = ui->CharacterUI.MainObject->transform().Find(panel);
        ASSERT_NE(t, nullptr) << panel;
        panels.push_back(RectOf(t->gameObject()));
    }
    for (int i = 0; i < kOnScreenButtonSlots; ++i) {
        const ScreenRect r = RectOf(*ui->uiButtons[i]);
        SCOPED_TRACE(ui->uiButtons[i]->name());
        EXPECT_GE(r.min.x, kSafeMargin);
        EXPECT_GE(r.min.y, kSafeMargin);
        EXPECT_LE(r.max.x, kScreen.x - kSafeMargin);
        EXPECT_LE(r.max.y, kScreen.y - kSafeMargin);
        for (const ScreenRect& p : panels) EXPECT_FALSE(r.Overlaps(p));
        for (int j = i + 1; j < kOnScreenButtonSlots; ++j) {
            const ScreenRect o = RectOf(*ui->uiButtons[j]);
            const float radii = (r.max.x - r.min.x + o.max.x - o.min.x) * 0.5f;
            EXPECT_GE(glm::distance(r.centre(), o.centre()), radii) << ui->uiButtons[j]->name();
        }
    }
    // The stick's knob sits in its outline, in the lower left quarter.
    const ScreenRect knob = RectOf(*ui->moveStick), outline = RectOf(*ui->moveStickOutline);
    EXPECT_LT(glm::distance(knob.centre(), outline.centre()), 1.0f);
    EXPECT_LT(outline.max.x, kScreen.x / 2);
    EXPECT_LT(outline.max.y, kScreen.y / 2);

    // A touch on each control reaches its action (the toggle modes of the game's settings).
    const struct {
        int slot;
        std::vector<std::string> expected;
    } presses[] = {{0, {"aim"}},          {1, {"reload"}},       {2, {"view"}},
                   {3, {"attack mode"}},  {4, {"drop"}},         {5, {"attack down", "attack up"}},
                   {6, {"sprint click"}}, {7, {"crouch click"}}, {8, {"jump"}},
                   {9, {"pause"}},        {10, {"inventory"}},   {11, {"pick up"}},
                   {12, {"switch"}},      {13, {"previous"}},    {14, {"next"}}};
    for (const auto& press : presses) {
        const std::string path = PathOf(*ui->uiButtons[press.slot]);
        SCOPED_TRACE(path);
        calls.clear();
        EXPECT_TRUE(ui::ClickUi(world, path)) << "nothing covers the control";
        EXPECT_EQ(calls, press.expected);
    }
}

}  // namespace
}  // namespace sortie
