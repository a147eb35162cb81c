// The character's frame on Bullet: jumps, ceilings, walls and walking speed.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "src/character/controller.h"
#include "tests/src/character/parameters_controller.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;
// Used both as the frame length and as the world's fixed step, so frames and physics advance at
// the same rate.
constexpr float kDt = 0.02f;

// Bools come first, then floats, as ParametersController expects. No clips are attached, so
// animation contributes no motion to these tests.
std::shared_ptr<AnimatorController> MovementParameters() {
    return test::ParametersController(
        {"Move", "MoveButtonHasPressed", "PressMoveAxis", "Sprint", "Crouch", "Jump", "OnFloor",
         "OnFloorForward", "HasWeaponTaken", "Aim", "Pause", "Forward", "Backward", "Left", "Right",
         "ForwardLeft", "ForwardRight", "BackwardLeft", "BackwardRight"},
        {"Horizontal", "Vertical", "Angle", "CameraAngle", "FallingHeight"});
}

// A first-person character on a floor (top at y 0): hips 0.9 m and head 1.7 m above its feet.
class MovementTest : public ::testing::Test {
protected:
    // Builds the scene but leaves the character inactive. Tests change the view, bones or
    // ActiveCharacter first and then call Activate, so activation sees the final configuration.
    void SetUp() override {
        Layers::Reset();
        Layers::Set(11, "Character");
        world.MakeCurrent();
        input().SetTouchSupported(false);
        // Centred at -0.5 with height 1, so the top face lies at y 0.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});

        character = world.CreateObject("Character");
        character->SetActive(false);
        auto bone = [&](const char* name, Vec3 at) {
            GameObject* go = world.CreateObject(name, &character->transform());
            go->transform().SetLocalPosition(at);
            return &go->transform();
        };
        capsule = character->AddComponent<sortie::CharacterController>();
        animator = character->AddComponent<Animator>();
        animator->SetController(MovementParameters());
        c = character->AddComponent<Controller>();
        c->CharacterController = capsule;
        c->BodyObjects.Hips = bone("Hips", {0, 0.9f, 0});
        c->BodyObjects.Head = bone("Head", {0, 1.7f, 0});
        c->DirectionObject = bone("Direction", {0, 1.2f, 0});
        c->projectSettings =
            std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
        c->TypeOfCamera = CameraType::FirstPerson;
        c->ActiveCharacter = true;
    }
    // Layer names are shared outside the World, so they are cleared to keep them from reaching the
    // next test.
    void TearDown() override { Layers::Reset(); }

    // Syncs at once, so physics queries see the new box before the next frame.
    GameObject* Box(const char* name, Vec3 at, Vec3 size) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        world.System<PhysicsSystem>().SyncTransforms();
        return go;
    }
    void Activate() { character->SetActive(true); }
    // Adding 0.5 rounds to the nearest frame count. Without it a quotient just under 55 would be
    // cut to 54 and shorten a timed wait.
    void FrameFor(float seconds) {
        for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) world.Frame(kDt);
    }
    float Y() const { return character->transform().position().y; }
    InputSystem& input() { return world.System<InputSystem>(); }

    World world{WorldConfig{.fixedDeltaTime = kDt}};
    GameObject* character = nullptr;
    sortie::CharacterController* capsule = nullptr;
    Animator* animator = nullptr;
    Controller* c = nullptr;
};

// Heights are measured two seconds after activation and jumps are refused until then. The first
// call comes at 1.0 s, the second at 2.1 s.
TEST_F(MovementTest, NoJumpBeforeTheHeightMeasurement) {
    Activate();
    FrameFor(1.0f);
    c->Jump();
    EXPECT_FALSE(c->isJump);
    FrameFor(1.1f);
    EXPECT_TRUE(c->onGround);
    c->Jump();
    EXPECT_TRUE(c->isJump);
}

TEST_F(MovementTest, JumpRisesByJumpHeightAndLands) {
    Activate();
    FrameFor(2.2f);
    const float ground = Y();
    c->Jump();
    ASSERT_TRUE(c->isJump);
    float top = ground;
    bool landed = false;
    // The limit of 250 frames is 5 s, so a character that does not come down fails the test
    // instead of hanging it.
    for (int i = 0; i < 250 && !landed; ++i) {
        world.Frame(kDt);
        top = std::max(top, Y());
        // Both conditions are needed: a cleared isJump says the jump ended, onGround says the
        // floor was found.
        landed = !c->isJump && c->onGround;
    }
    EXPECT_NEAR(top - ground, c->FPSpeed.JumpHeight, 0.15f);
    EXPECT_TRUE(landed);
    EXPECT_NEAR(Y(), ground, 0.15f) << "lands within a frame's fall of the ground";
    FrameFor(0.1f);
    EXPECT_NEAR(Y(), ground, 0.05f) << "and stands on it (within the skin)";
    EXPECT_TRUE(c->onGround);
    EXPECT_EQ(c->SmoothIKSwitch, 1);
    EXPECT_FALSE(animator->GetBool("Jump"));
}

// Without a Hips bone the character is reported and its jumps still come down: the ground
// check needs no bone.
TEST_F(MovementTest, AMissingHipsIsReportedAndTheJumpStillLands) {
    // Cleared before Activate, because the missing bone is reported during activation.
    c->BodyObjects.Hips = {};
    LogCapture log;
    Activate();
    EXPECT_EQ(log.Count(LogLevel::Warning, "[BodyObjects.Hips]"), 1);
    FrameFor(2.2f);
    const float ground = Y();
    c->Jump();
    ASSERT_TRUE(c->isJump);
    for (int i = 0; i < 250 && c->isJump; ++i) world.Frame(kDt);
    EXPECT_FALSE(c->isJump) << "landed";
    FrameFor(0.1f);
    EXPECT_TRUE(c->onGround);
    EXPECT_NEAR(Y(), ground, 0.05f);
}

TEST_F(MovementTest, LowCeilingRefusesTheJump) {
    Box("Ceiling", {0, 4.0f, 0}, {10, 1, 10});  // underside 3.5 m up: 1.8 m over the head
    Activate();
    // Waits past the height measurement, so the refusal below comes from the ceiling and not from
    // an unmeasured height.
    FrameFor(2.2f);
    // Opened just before the jump, so set-up messages stay out of the count.
    LogCapture log;
    c->Jump();
    EXPECT_FALSE(c->isJump);
    EXPECT_EQ(
        log.Count(LogLevel::Info, "Your character has not jump because the ceiling is too low."),
        1);
}

// The obstacle check depends on the current view. The same wall and held key block third person,
// and switching the view at run time must clear the block.
TEST_F(MovementTest, WallAheadStopsThirdPersonButNotFirstPerson) {
    Box("Wall", {0, 1.5f, 2.0f}, {10, 3, 1});  // its face 1.5 m ahead
    c->TypeOfCamera = CameraType::ThirdPerson;
    c->CameraParameters.ActiveFP = false;
    Activate();
    input().PressKey(KeyCode::W);
    FrameFor(0.3f);
    EXPECT_TRUE(c->isObstacle);
    EXPECT_FALSE(c->CanMove);
    EXPECT_FALSE(animator->GetBool("Move"));

    c->TypeOfCamera = CameraType::FirstPerson;
    // W is still down from the first half, so the character starts walking without a new key
    // press.
    FrameFor(0.3f);
    EXPECT_FALSE(c->isObstacle);
    EXPECT_TRUE(c->CanMove);
    EXPECT_GT(character->transform().position().z, 0.05f);  // walked toward the wall
}

TEST_F(MovementTest, DiagonalWalkIsAsFastAsStraight) {
    Activate();
    FrameFor(2.2f);  // on the ground: in the air the speed eases toward 2 m/s
    // Lets the speed settle for 2 s, measures horizontal travel over 0.5 s, then releases the keys
    // and waits 1 s so the next run starts from rest. The floor ends 20 m from the origin and the
    // two runs together go about 17 m forward, so longer runs would need a bigger floor.
    auto speedOver = [&](std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) input().PressKey(k);
        FrameFor(2.0f);  // speed settles
        const Vec3 from = character->transform().position();
        FrameFor(0.5f);
        const Vec3 to = character->transform().position();
        for (KeyCode k : keys) input().ReleaseKey(k);
        FrameFor(1.0f);
        return glm::length(Vec2(to.x - from.x, to.z - from.z)) / 0.5f;
    };
    const float straight = speedOver({KeyCode::W});
    const float diagonal = speedOver({KeyCode::W, KeyCode::D});
    EXPECT_NEAR(straight, c->FPSpeed.NormForwardSpeed, 0.1f);
    // Without the length limit the diagonal would be about 1.41 times as fast, some 5.7 m/s
    // instead of 4.
    EXPECT_NEAR(diagonal, straight, 0.1f);
}

// An inactive character ignores input, but its noise sphere must still follow noiseRadius,
// including switching off at radius 0.
TEST_F(MovementTest, BystanderOnlyResizesItsNoiseSphere) {
    c->ActiveCharacter = false;
    Activate();
    FrameFor(0.02f);
    EXPECT_FALSE(c->noiseCollider->enabled()) << "silent: the sphere is off, not degenerate";
    c->noiseRadius = 3;
    input().PressKey(KeyCode::LeftShift);
    input().PressKey(KeyCode::W);
    FrameFor(0.2f);
    // The radius stays at the value set by hand although W is held, so no easing toward a movement
    // target ran for the bystander.
    EXPECT_EQ(c->noiseCollider->radius, 3);
    EXPECT_TRUE(c->noiseCollider->enabled());
    EXPECT_FALSE(c->isSprint);
    EXPECT_EQ(c->directionVector, Vec3(0));
    c->ActiveCharacter = true;  // the game manager switches to it
    // Sprint is a toggle under the standard settings and reacts to a new press. A key held since
    // before the switch would not count, so it is released for a few frames and pressed again.
    input().ReleaseKey(KeyCode::LeftShift);
    FrameFor(0.1f);
    input().PressKey(KeyCode::LeftShift);
    FrameFor(0.02f);
    EXPECT_TRUE(c->isSprint);
    // W was held throughout and is read as a level, so it takes effect without a new press.
    EXPECT_EQ(c->directionVector, Vec3(0, 0, 1));
}

TEST_F(MovementTest, ThirdPersonWalksByRootMotionUntilAiming) {
    c->TypeOfCamera = CameraType::ThirdPerson;
    c->CameraParameters.ActiveFP = false;
    Activate();
    FrameFor(2.2f);
    input().PressKey(KeyCode::W);
    FrameFor(1.0f);  // the animator has no clips here: root motion carries nothing
    EXPECT_NEAR(character->transform().position().z, 0, 0.01f);
    // The speed is still computed while root motion drives the walk; it just does not move the
    // character.
    EXPECT_GT(c->CurrentSpeed, 1);
    // While aiming, the controller moves the character itself. At more than 1 m/s, the next 0.5 s
    // must cover more than 0.5 m.
    animator->SetBool("Aim", true);
    FrameFor(0.5f);
    EXPECT_GT(character->transform().position().z, 0.5f);
}

}  // namespace
}  // namespace sortie
