/*
 * Builds the on-screen touch controls for a UI manager and checks them through simulated fingers.
 * BuildOnScreenControls takes the slot templates and settings plus a set of callbacks, and fills
 * the manager's slots under a new canvas. A touch is then sent to a slot's centre on the screen,
 * and the callbacks write what they received to a log that is compared with the expected calls.
 * Settings, and a game manager where one is wanted, must be in place before the build, because the
 * build reads them.
 */
#include "src/game/onscreen_controls.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_test_hook.h"
#include "src/game/game_manager.h"
#include "src/game/register_game.h"
#include "tests/src/game/onscreen_templates.h"

namespace sortie {
namespace {

// What the controls called, in order.
struct Calls {
    // One text per call, with its arguments. A bool appears as 1 or 0, so "sprint 1 press" means
    // sprint switched on by a held button.
    std::vector<std::string> log;
    // The callbacks keep a pointer to this object, so it must stay where it is and outlive every
    // touch on the controls built with them.
    OnScreenActions Actions() {
        OnScreenActions a;
        a.jump = [this] { log.push_back("jump"); };
        a.sprint = [this](bool on, const std::string& type) {
            log.push_back("sprint " + std::to_string(on) + " " + type);
        };
        a.crouch = [this](bool on, const std::string& type) {
            log.push_back("crouch " + std::to_string(on) + " " + type);
        };
        a.changeCameraType = [this] { log.push_back("view"); };
        a.attack = [this](bool on) { log.push_back("attack " + std::to_string(on)); };
        a.pause = [this] { log.push_back("pause"); };
        return a;
    }
};

// Prepares settings, templates and a UI manager but builds no controls, so each test can change
// the settings first and then check the result of the build itself.
class OnScreenControls : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegisterUITypes();
        game::RegisterGameTypes();
        world.MakeCurrent();
        uiSystem().SetScreenSize({1920, 1080});
        sprite = ui::Sprite::FromTexture(ui::PlaceholderTexture());
        // The position in this list is the slot number used throughout the tests. All templates
        // share one sprite, which lets a test recognise it on the finished parts.
        settings.uiButtons = test::OnScreenTemplates(sprite);
        manager = world.CreateObject("UI")->AddComponent<UIManager>();
    }
    ui::UiSystem& uiSystem() { return world.System<ui::UiSystem>(); }
    GameObject* Slot(int i) { return manager->uiButtons[i].get(); }
    // Updates the canvases first, because the position of a freshly built or changed element is
    // not settled until the layout has run. A slot that was not built must not be asked for, since
    // it is dereferenced.
    Vec2 Center(int i) {
        Vec2 p{0};
        uiSystem().UpdateCanvases();
        EXPECT_TRUE(uiSystem().ElementScreenCenter(*Slot(i)->GetComponent<ui::RectTransform>(), p));
        return p;
    }
    // A finger pressing (and optionally lifting) on slot i.
    void Touch(int i, bool down, bool up) {
        // Finds the centre afresh on each call, so pressing and lifting can be done in separate
        // calls.
        const Vec2 p = Center(i);
        if (down) uiSystem().PointerDown(0, p);
        if (up) uiSystem().PointerUp(0, p);
    }

    World world;
    game::ProjectSettings settings;
    std::shared_ptr<ui::Sprite> sprite;
    UIManager* manager = nullptr;
    Calls calls;
};

// Checks the object tree that a build leaves behind: one canvas below the manager with each slot
// as its direct child. A second build for the same manager has to return false.
TEST_F(OnScreenControls, BuildsTheCanvasAndTheSlots) {
    ASSERT_TRUE(BuildOnScreenControls(*manager, settings, calls.Actions()));
    GameObject* canvas = manager->UIButtonsMainObject.get();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->name(), "UI Buttons MainObject");
    EXPECT_EQ(canvas->transform().parent(), &manager->transform());
    auto* scaler = canvas->GetComponent<ui::CanvasScaler>();
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->referenceResolution, Vec2(1920, 1080));
    EXPECT_TRUE(canvas->GetComponent<ui::GraphicRaycaster>());
    for (int i = 0; i < kOnScreenControlSlots; ++i) {
        ASSERT_TRUE(Slot(i)) << i;
        EXPECT_EQ(Slot(i)->transform().parent(), &canvas->transform()) << i;
    }
    // Built once per UI manager.
    EXPECT_FALSE(BuildOnScreenControls(*manager, settings, calls.Actions()));
}

// The templates supply one stick, in slots 15 (outline) and 16 (knob). The move stick is those
// very objects, while the camera stick is a separate copy that starts at the same anchored
// position.
TEST_F(OnScreenControls, StickPartsAreImagesAndHaveCameraCopies) {
    ASSERT_TRUE(BuildOnScreenControls(*manager, settings, calls.Actions()));
    EXPECT_EQ(manager->moveStick.get(), Slot(16));
    EXPECT_EQ(manager->moveStickOutline.get(), Slot(15));
    for (GameObject* part : {manager->moveStick.get(), manager->moveStickOutline.get(),
                             manager->cameraStick.get(), manager->cameraStickOutline.get()}) {
        ASSERT_TRUE(part);
        // A stick part must not act as a button, or a finger on the stick would also fire an
        // action.
        EXPECT_FALSE(part->GetComponent<ui::Button>()) << part->name();
        EXPECT_EQ(part->GetComponent<ui::Image>()->sprite, sprite) << part->name();
    }
    EXPECT_NE(manager->cameraStick.get(), manager->moveStick.get());
    EXPECT_EQ(manager->cameraStick->GetComponent<ui::RectTransform>()->anchoredPosition,
              manager->moveStick->GetComponent<ui::RectTransform>()->anchoredPosition);
    // A press on the knob reaches no button.
    Touch(16, true, true);
    EXPECT_TRUE(calls.log.empty());
}

TEST_F(OnScreenControls, TouchOnJumpCallsTheJump) {
    ASSERT_TRUE(BuildOnScreenControls(*manager, settings, calls.Actions()));
    Touch(8, true, true);
    EXPECT_EQ(calls.log, std::vector<std::string>{"jump"});
    // Emptied so that the second comparison sees the view change alone and not the earlier jump.
    calls.log.clear();
    Touch(2, true, true);
    EXPECT_EQ(calls.log, std::vector<std::string>{"view"});
}

// Holding reports "press" with 1 when the finger goes down and 0 when it lifts. Toggling reports
// nothing on the way down and a single "click" on lifting. Attack in slot 5 acts as a hold
// although both settings are off. The afterUp lists contain the whole log, including what
// afterDown already held.
TEST_F(OnScreenControls, HoldAndToggleModesOfSprintCrouchAndAttack) {
    struct Case {
        bool holdSprint, holdCrouch;
        int slot;
        std::vector<std::string> afterDown, afterUp;
    } cases[] = {
        {true, false, 6, {"sprint 1 press"}, {"sprint 1 press", "sprint 0 press"}},
        {false, false, 6, {}, {"sprint 1 click"}},
        {false, true, 7, {"crouch 1 press"}, {"crouch 1 press", "crouch 0 press"}},
        {false, false, 7, {}, {"crouch 1 click"}},
        {false, false, 5, {"attack 1"}, {"attack 1", "attack 0"}},
    };
    for (const Case& c : cases) {
        // Controls are built once per UI manager, so each case gets a new world and manager, and
        // its settings are a copy that leaves the fixture's alone.
        World w;
        w.MakeCurrent();
        auto& system = w.System<ui::UiSystem>();
        system.SetScreenSize({1920, 1080});
        game::ProjectSettings s = settings;
        s.PressSprintButton = c.holdSprint;
        s.PressCrouchButton = c.holdCrouch;
        auto* ui = w.CreateObject("UI")->AddComponent<UIManager>();
        Calls log;
        ASSERT_TRUE(BuildOnScreenControls(*ui, s, log.Actions()));
        system.UpdateCanvases();
        Vec2 p{0};
        ASSERT_TRUE(system.ElementScreenCenter(
            *ui->uiButtons[c.slot]->GetComponent<ui::RectTransform>(), p));
        // Finger 3 instead of 0 shows that the buttons do not depend on the first finger. The same
        // number has to be used for lifting.
        system.PointerDown(3, p);
        EXPECT_EQ(log.log, c.afterDown) << c.slot << " hold " << c.holdSprint << c.holdCrouch;
        system.PointerUp(3, p);
        EXPECT_EQ(log.log, c.afterUp) << c.slot << " hold " << c.holdSprint << c.holdCrouch;
    }
    // The worlds of the loop are gone by now, so the fixture's own world is made current again.
    world.MakeCurrent();
}

// Switches off one status at a time and expects just the slots tied to it to disappear. Slots 9
// and 12 are left out of the table because they also depend on the game manager, which the next
// two tests cover.
TEST_F(OnScreenControls, VisibilityFollowsTheEnabledActions) {
    // slot -> status that shows it
    const std::pair<int, int> shownBy[] = {{0, 5}, {1, 4}, {2, 11}, {3, 19}, {4, 9},   {5, 3},
                                           {6, 0}, {7, 1}, {8, 2},  {10, 7}, {13, 16}, {14, 16}};
    for (auto [slot, status] : shownBy) {
        World w;
        w.MakeCurrent();
        game::ProjectSettings s = settings;
        s.ButtonsActivityStatuses[status] = false;
        auto* ui = w.CreateObject("UI")->AddComponent<UIManager>();
        // No callbacks are given at all, so the build has to cope with empty ones.
        ASSERT_TRUE(BuildOnScreenControls(*ui, s, {}));
        EXPECT_FALSE(ui->uiButtons[slot]->activeSelf()) << slot;
        // The remembered state has to match the visible one, so that showing the controls again
        // from it does not bring back a disabled button.
        EXPECT_FALSE(ui->buttonsWereActive[slot]) << slot;
        for (int other = 0; other < kOnScreenButtonSlots; ++other) {
            // Status 16 governs slots 13 and 14 together, so when one of them is under test its
            // partner is hidden as well and must not be expected to be active.
            if (other != slot && !(status == 16 && (other == 13 || other == 14))) {
                EXPECT_TRUE(ui->buttonsWereActive[other]) << slot << " " << other;
            }
        }
    }
    world.MakeCurrent();
}

// With a game manager in the world, status 10 decides about the pause button in slot 9, and a
// character with sync hides the switch button in slot 12 whatever its status.
TEST_F(OnScreenControls, PauseAndSwitchFollowTheGameManager) {
    world.CreateObject("Game Manager")->AddComponent<GameManager>();  // no UI template
    settings.ButtonsActivityStatuses[10] = false;
    OnScreenActions actions = calls.Actions();
    actions.hasCharacterSync = true;
    ASSERT_TRUE(BuildOnScreenControls(*manager, settings, actions));
    EXPECT_FALSE(Slot(9)->activeSelf());
    EXPECT_FALSE(Slot(12)->activeSelf());  // an online character never shows the switch
    EXPECT_FALSE(manager->buttonsWereActive[9]);
    EXPECT_FALSE(manager->buttonsWereActive[12]);
    // A hidden button receives no touch, so it is shown by hand. The logged pause proves that the
    // callback was connected even though the button started out hidden.
    Slot(9)->SetActive(true);
    Touch(9, true, true);
    EXPECT_EQ(calls.log, std::vector<std::string>{"pause"});
}

// Both statuses are off, yet the buttons stay visible: without a game manager the build leaves
// slots 9 and 12 alone. For the same reason the pause button has no callback, and touching it logs
// nothing.
TEST_F(OnScreenControls, WithoutAGameManagerPauseAndSwitchStayAsTheTemplates) {
    settings.ButtonsActivityStatuses[10] = false;
    settings.ButtonsActivityStatuses[18] = false;
    ASSERT_TRUE(BuildOnScreenControls(*manager, settings, calls.Actions()));
    EXPECT_TRUE(Slot(9)->activeSelf());
    EXPECT_TRUE(Slot(12)->activeSelf());
    Touch(9, true, true);
    EXPECT_TRUE(calls.log.empty());
}

TEST_F(OnScreenControls, EmptyTemplateListBuildsNothingAndWarns) {
    settings.uiButtons.clear();
    LogCapture log;
    // Taken after the fixture has created its UI object, so an equal number later shows that the
    // failed build left no half-made canvas behind.
    const size_t objects = world.objectCount();
    EXPECT_FALSE(BuildOnScreenControls(*manager, settings, calls.Actions()));
    EXPECT_EQ(log.Count(LogLevel::Warning, "no templates"), 1);
    EXPECT_FALSE(manager->UIButtonsMainObject);
    EXPECT_EQ(world.objectCount(), objects);
    for (const auto& slot : manager->uiButtons) EXPECT_FALSE(slot);
}

// Combines a list that ends early with a null entry inside it. The missing ones are reported in a
// single warning, and the slots that do have a template still work.
TEST_F(OnScreenControls, MissingTemplatesAreSkipped) {
    settings.uiButtons.resize(9);  // slots 0..8 only
    settings.uiButtons[2] = nullptr;
    LogCapture log;
    ASSERT_TRUE(BuildOnScreenControls(*manager, settings, calls.Actions()));
    EXPECT_EQ(log.Count(LogLevel::Warning, "missing"), 1);
    EXPECT_FALSE(Slot(2));
    // The stick templates belong to slots 15 and 16, beyond the shortened list, so neither the
    // move stick nor its camera copy can exist.
    EXPECT_FALSE(manager->moveStick);
    EXPECT_FALSE(manager->cameraStick);
    EXPECT_FALSE(manager->buttonsWereActive[2]);
    EXPECT_TRUE(manager->buttonsWereActive[8]);
    Touch(8, true, true);
    EXPECT_EQ(calls.log, std::vector<std::string>{"jump"});
}

}  // namespace
}  // namespace sortie
