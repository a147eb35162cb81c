// The character on a touch screen (here `mobileDebug`): the on-screen controls it builds at
// its first activation, what they act on, held controls against the per-frame poll, and the
// movement stick.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"
#include "src/character/controller.h"
#include "src/game/register_game.h"
#include "tests/src/character/parameters_controller.h"
#include "tests/src/game/onscreen_templates.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;
constexpr float kTouchDt = 0.02f;
constexpr int kSprintSlot = 6, kCrouchSlot = 7, kJumpSlot = 8;

std::shared_ptr<AnimatorController> TouchParameters() {
    return test::ParametersController(
        {"Move", "MoveButtonHasPressed", "PressMoveAxis", "Sprint", "Crouch", "Jump",
         "HasWeaponTaken", "Forward", "Backward", "Left", "Right", "ForwardLeft", "ForwardRight",
         "BackwardLeft", "BackwardRight"},
        {"Horizontal", "Vertical", "Angle"});
}

// A 1920 x 1080 screen, one UI manager and first-person characters that use it.
class TouchControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegisterUITypes();
        game::RegisterGameTypes();
        world.MakeCurrent();
        input().SetTouchSupported(false);
        input().SetScreenSize(1920, 1080);
        uiSystem().SetScreenSize({1920, 1080});
        settings->mobileDebug = true;
        settings->uiButtons =
            test::OnScreenTemplates(ui::Sprite::FromTexture(ui::PlaceholderTexture()));
        manager = world.CreateObject("UI")->AddComponent<UIManager>();
    }
    // A character, configured while inactive and then activated.
    Controller* Character(const char* name, bool active) {
        GameObject* go = world.CreateObject(name);
        go->SetActive(false);
        auto* animator = go->AddComponent<Animator>();
        animator->SetController(TouchParameters());
        Controller* c = go->AddComponent<Controller>();
        c->TypeOfCamera = CameraType::FirstPerson;
        c->projectSettings = settings;
        c->UIManager = manager;
        c->ActiveCharacter = active;
        go->SetActive(true);
        return c;
    }
    void FrameFor(float seconds) {
        for (int i = 0; i < int(seconds / kTouchDt + 0.5f); ++i) world.Frame(kTouchDt);
    }
    Vec2 Center(int slot) {
        Vec2 p{0};
        uiSystem().UpdateCanvases();
        EXPECT_TRUE(uiSystem().ElementScreenCenter(
            *manager->uiButtons[slot]->GetComponent<ui::RectTransform>(), p));
        return p;
    }
    void Down(int slot) { uiSystem().PointerDown(7, Center(slot)); }
    void Up(int slot) { uiSystem().PointerUp(7, Center(slot)); }
    void Click(int slot) {
        Down(slot);
        Up(slot);
    }
    int ControlCanvases() const {
        int n = 0;
        for (Transform* child : manager->transform().children())
            n += child->gameObject().name() == "UI Buttons MainObject";
        return n;
    }
    InputSystem& input() { return world.System<InputSystem>(); }
    ui::UiSystem& uiSystem() { return world.System<ui::UiSystem>(); }

    World world{WorldConfig{.fixedDeltaTime = kTouchDt}};
    std::shared_ptr<game::ProjectSettings> settings =
        std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
    UIManager* manager = nullptr;
};

TEST_F(TouchControlsTest, TheFirstActivationBuildsTheControlsOncePerUi) {
    Controller* first = Character("First", true);
    ASSERT_TRUE(manager->UIButtonsMainObject);
    EXPECT_TRUE(manager->moveStick);
    EXPECT_TRUE(manager->cameraStick);
    Character("Second", false);  // shares the UI: nothing more is built
    first->gameObject().SetActive(false);
    first->gameObject().SetActive(true);  // a later activation builds nothing either
    EXPECT_EQ(ControlCanvases(), 1);
}

TEST_F(TouchControlsTest, WithoutATouchScreenNothingIsBuilt) {
    settings->mobileDebug = false;
    Character("Desktop", true);
    EXPECT_FALSE(manager->UIButtonsMainObject);
    EXPECT_EQ(ControlCanvases(), 0);
}

// The controls are built by the first character but belong to the UI: after a switch they
// drive the character that is active now, and a character that is gone is no trouble.
TEST_F(TouchControlsTest, ControlsDriveTheActiveCharacter) {
    Controller* first = Character("First", true);
    Controller* second = Character("Second", false);
    Click(kSprintSlot);  // toggle mode
    EXPECT_TRUE(first->isSprint);
    EXPECT_FALSE(second->isSprint);

    first->ActiveCharacter = false;  // the game manager switches
    second->ActiveCharacter = true;
    Click(kSprintSlot);
    EXPECT_TRUE(second->isSprint);
    EXPECT_TRUE(first->isSprint) << "the bystander is left as it was";
    Click(kCrouchSlot);
    EXPECT_TRUE(second->isCrouch);
    EXPECT_FALSE(first->isCrouch);

    world.DestroyImmediate(&first->gameObject());
    Click(kSprintSlot);
    EXPECT_TRUE(second->isSprint) << "crouch ended, sprint toggled on again";
    EXPECT_FALSE(second->isCrouch);
    second->ActiveCharacter = false;
    Click(kJumpSlot);  // nobody active: nothing to act on
    EXPECT_FALSE(second->isJump);
}

// In hold mode the per-frame poll stops the sprint whenever the sprint key is up; a finger on
// the on-screen sprint control counts as that key held, so the sprint lasts until it lifts.
// The held crouch control already lasts: the poll only stands a crouch that its key began.
TEST_F(TouchControlsTest, HeldControlsLastUntilTheFingerLifts) {
    settings->PressSprintButton = true;
    settings->PressCrouchButton = true;
    Controller* c = Character("Runner", true);
    FrameFor(0.1f);
    Down(kSprintSlot);
    EXPECT_TRUE(c->isSprint);
    FrameFor(0.5f);
    EXPECT_TRUE(c->isSprint) << "held down for half a second";
    EXPECT_TRUE(c->anim->GetBool("Sprint"));
    Up(kSprintSlot);
    EXPECT_FALSE(c->isSprint);
    FrameFor(0.1f);
    EXPECT_FALSE(c->isSprint) << "a lifted finger does not count as held";

    Down(kCrouchSlot);
    EXPECT_TRUE(c->isCrouch);
    FrameFor(0.5f);
    EXPECT_TRUE(c->isCrouch);
    Up(kCrouchSlot);
    EXPECT_FALSE(c->isCrouch);

    // A disabled sprint action ends the hold at the next frame, as a held key would.
    Down(kSprintSlot);
    settings->ButtonsActivityStatuses[0] = false;
    FrameFor(0.04f);
    EXPECT_FALSE(c->isSprint);
    Up(kSprintSlot);
}

TEST_F(TouchControlsTest, TheMovementStickDrivesTheDirection) {
    Controller* c = Character("Walker", true);
    FrameFor(0.1f);
    input().TouchDown(0, {300, 200});  // lower-left quarter, away from the controls
    FrameFor(kTouchDt);
    EXPECT_EQ(c->touchId, 0);
    EXPECT_TRUE(manager->moveStick->activeSelf());
    input().TouchMove(0, {300, 320});  // the full StickRange (120) forward
    FrameFor(kTouchDt);
    EXPECT_NEAR(c->MobileMoveStickDirection.y, 1, 1e-5);
    EXPECT_EQ(c->directionVector, Vec3(0, 0, 1));
    EXPECT_TRUE(c->hasMoveButtonPressed);
    EXPECT_TRUE(c->anim->GetBool("PressMoveAxis"));
    FrameFor(kTouchDt);
    EXPECT_TRUE(c->anim->GetBool("Move"));
    EXPECT_EQ(c->MoveDirection, Controller::Direction::Forward);

    input().TouchUp(0, {300, 320});
    FrameFor(kTouchDt);
    EXPECT_EQ(c->touchId, -1);
    EXPECT_EQ(c->directionVector, Vec3(0));
    EXPECT_FALSE(manager->moveStick->activeSelf());
    FrameFor(kTouchDt);
    EXPECT_FALSE(c->anim->GetBool("Move"));

    // Keys do not move a touch-screen character.
    input().PressKey(KeyCode::W);
    FrameFor(kTouchDt);
    EXPECT_EQ(c->directionVector, Vec3(0));
}

}  // namespace
}  // namespace sortie
