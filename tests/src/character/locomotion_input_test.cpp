// The movement input step: keys, gamepad axes, the animator inputs and the walking flag.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "src/character/controller.h"
#include "tests/src/character/parameters_controller.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;
using D = Controller::Direction;

// The first list holds the flags the tests read with GetBool, the second the values read with
// GetFloat. The names must match those the movement step writes.
std::shared_ptr<AnimatorController> InputParameters() {
    return test::ParametersController(
        {"Move", "MoveButtonHasPressed", "PressMoveAxis", "Forward", "Backward", "Left", "Right",
         "ForwardLeft", "ForwardRight", "BackwardLeft", "BackwardRight"},
        {"Horizontal", "Vertical", "Angle"});
}

// Runs the input step alone on a character with an animator and standard settings. Each test
// presses keys or sets axes, calls Frame and then reads the controller's fields and the animator's
// inputs.
class LocomotionInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        input().SetTouchSupported(false);
        GameObject* go = world.CreateObject("Character");
        animator = go->AddComponent<Animator>();
        animator->SetController(InputParameters());
        c = go->AddComponent<Controller>();
        // First person passes the input to the animator at once, so one frame is enough for exact
        // checks; third person eases it over several.
        c->TypeOfCamera = CameraType::FirstPerson;
        c->projectSettings = settings;
        c->ConvertBindings();
        c->CanMove = true;  // the move step found no obstacle
        c->MovementNoise = 4;
    }
    // The world's frame goes first so that the input system takes in the presses and releases made
    // since the last one. The movement step is then called by hand with the same time step.
    void Frame() {
        world.Frame(0.02f);
        c->LocomotionInput(0.02f);
    }
    InputSystem& input() { return world.System<InputSystem>(); }

    World world;
    // GoogleTest builds a new fixture for each test, so a test may change these settings, as the
    // inverted axis below does, without affecting the others.
    std::shared_ptr<game::ProjectSettings> settings =
        std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
    Animator* animator = nullptr;
    Controller* c = nullptr;
};

TEST_F(LocomotionInputTest, ForwardAndRightAddUp) {
    input().PressKey(KeyCode::W);
    input().PressKey(KeyCode::D);
    Frame();
    // The two keys are summed without normalising, so a diagonal has length 1.41 and not 1.
    EXPECT_EQ(c->directionVector, Vec3(1, 0, 1));
    EXPECT_TRUE(c->hasMoveButtonPressed);
    EXPECT_TRUE(animator->GetBool("PressMoveAxis"));
    EXPECT_EQ(c->MoveDirection, D::ForwardRight);
    EXPECT_TRUE(animator->GetBool("ForwardRight"));
    EXPECT_EQ(c->MoveVector, Vec3(1, 0, 1));  // read back from the animator inputs
    EXPECT_TRUE(animator->GetBool("Move"));
    EXPECT_GT(c->noiseRadius, 0);
    // The collision vector is the direction scaled by 100.
    EXPECT_EQ(c->CheckCollisionVector, Vec3(100, 0, 100));
}

// A released key goes through two frames: in the first the direction is still -1 although the
// button no longer counts as pressed, in the second the direction is zero and the character
// stationary.
TEST_F(LocomotionInputTest, ReleasedKeyStillMovesForItsFrame) {
    input().PressKey(KeyCode::S);
    Frame();
    input().ReleaseKey(KeyCode::S);
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(0, 0, -1));
    EXPECT_FALSE(c->hasMoveButtonPressed);
    EXPECT_FALSE(animator->GetBool("Move"));  // no input held: not walking
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(0));
    EXPECT_EQ(c->MoveDirection, D::Stationary);
}

// The arrows move beside WASD: either key of a slot, never both counted twice.
TEST_F(LocomotionInputTest, ArrowKeysMoveBesideWasd) {
    input().PressKey(KeyCode::LeftArrow);
    input().PressKey(KeyCode::UpArrow);
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(-1, 0, 1));
    EXPECT_TRUE(animator->GetBool("Move"));
    // W and the up arrow share the forward slot. If keys were summed instead of slots, z would be
    // 2 here.
    input().PressKey(KeyCode::W);  // forward on both of its keys
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(-1, 0, 1));
    input().ReleaseKey(KeyCode::UpArrow);  // W still holds forward
    input().ReleaseKey(KeyCode::LeftArrow);
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(-1, 0, 1)) << "left still moves for the frame it went up";
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(0, 0, 1));
    input().ReleaseKey(KeyCode::W);
    // The first frame is the one in which W went up and still moves; the second is the first
    // without input.
    Frame();
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(0));
}

TEST_F(LocomotionInputTest, SmallGamepadDeflectionFallsBackToTheKeys) {
    // 0.08 is too small to count as a deflection: x stays 0 and W gives the full 1 forward.
    input().SetAxisOverride("Gamepad Horizontal", 0.08f);
    input().PressKey(KeyCode::W);
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(0, 0, 1));
    // A real deflection takes over from the keys, inverted where the settings say so.
    settings->invertAxes[1] = true;
    input().SetAxisOverride("Gamepad Horizontal", 0.5f);
    input().SetAxisOverride("Gamepad Vertical", 0.4f);
    // W is still held, yet z is -0.4 and not 1: the gamepad replaces the keys and is not added to
    // them. Index 1 inverts the vertical axis and leaves x at +0.5.
    Frame();
    EXPECT_FLOAT_EQ(c->directionVector.x, 0.5f);
    EXPECT_FLOAT_EQ(c->directionVector.z, -0.4f);
    EXPECT_TRUE(c->hasMoveButtonPressed);
}

// The direction is still read while the character is blocked, but it is kept from the animator, so
// the legs do not walk against an obstacle.
TEST_F(LocomotionInputTest, BlockedCharacterGetsNoAnimatorInput) {
    c->CanMove = false;
    input().PressKey(KeyCode::A);
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(-1, 0, 0));
    EXPECT_EQ(animator->GetFloat("Horizontal"), 0);
    EXPECT_FALSE(animator->GetBool("Move"));
    // Held without starting to walk: the timeout counts.
    EXPECT_TRUE(c->clickMoveButton);
    Frame();
    // Two frames of 0.02 s each. The tolerance covers rounding in the float sum.
    EXPECT_NEAR(c->pressButtonTimeout, 0.04f, 1e-5);
}

TEST_F(LocomotionInputTest, ThirdPersonEasesTheInputsAndPauseEasesThemBack) {
    c->TypeOfCamera = CameraType::ThirdPerson;
    input().PressKey(KeyCode::W);
    Frame();
    const float first = animator->GetFloat("Vertical");
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 1);  // damped toward 1
    // 100 frames of 0.02 s are two seconds, enough for the damping to settle within 0.01 of the
    // full input.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_NEAR(animator->GetFloat("Vertical"), 1, 0.01f);
    // W stays held, so a zero direction can come from the pause alone. The animator's value must
    // fall by a step and not jump to 0, which the two bounds below check after one frame.
    c->isPause = true;
    Frame();
    EXPECT_EQ(c->directionVector, Vec3(0));  // input ignored
    const float eased = animator->GetFloat("Vertical");
    EXPECT_LT(eased, 1);
    EXPECT_GT(eased, 0);
}

TEST_F(LocomotionInputTest, AngleOfTheInputToTheCameraRig) {
    GameObject* rig = world.CreateObject("Camera rig", &c->transform());
    c->thisCamera = rig;
    // The character itself is not turned, so the rig's yaw of 90 is the whole difference, and the
    // animator receives the same angle as the controller's field.
    rig->transform().SetEulerAngles({0, 90, 0});  // the camera looks to the character's right
    input().PressKey(KeyCode::W);
    Frame();
    EXPECT_NEAR(c->angleBetweenCharacterAndCamera, 90, 1e-3);
    EXPECT_NEAR(animator->GetFloat("Angle"), 90, 1e-3);
}

}  // namespace
}  // namespace sortie
