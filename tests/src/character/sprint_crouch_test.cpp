// Sprint and crouch input in hold and toggle modes, on a character with an animator.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "src/character/controller.h"
#include "src/game/binding_slots.h"
#include "tests/src/character/parameters_controller.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

std::shared_ptr<AnimatorController> LocomotionParameters() {
    return test::ParametersController({"Sprint", "Crouch", "HasWeaponTaken"});
}

class SprintCrouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The character's tree goes on "Character", which the room-to-stand rays ignore.
        Layers::Reset();
        Layers::Set(11, "Character");
        world.MakeCurrent();
        GameObject* go = world.CreateObject("Character");
        animator = go->AddComponent<Animator>();
        animator->SetController(LocomotionParameters());
        c = go->AddComponent<Controller>();
        c->anim = animator;
        c->TypeOfCamera = CameraType::FirstPerson;
        c->projectSettings = settings;
        c->ConvertBindings();
    }
    void TearDown() override { Layers::Reset(); }
    // One frame, then the character's sprint and crouch step reads that frame's input.
    void Frame() {
        world.Frame(0.02f);
        c->PollSprintAndCrouch();
    }
    void FrameFor(float seconds) {
        for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) Frame();
    }
    InputSystem& input() { return world.System<InputSystem>(); }

    World world;
    std::shared_ptr<game::ProjectSettings> settings =
        std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
    Animator* animator = nullptr;
    Controller* c = nullptr;
};

TEST_F(SprintCrouchTest, HoldSprintLastsWhileTheKeyIsDown) {
    settings->PressSprintButton = true;
    input().PressKey(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(c->isSprint);
    EXPECT_TRUE(animator->GetBool("Sprint"));
    FrameFor(0.5f);
    EXPECT_TRUE(c->isSprint);
    input().ReleaseKey(KeyCode::LeftShift);
    Frame();
    EXPECT_FALSE(c->isSprint);
    EXPECT_FALSE(animator->GetBool("Sprint"));
}

TEST_F(SprintCrouchTest, ToggleSprintFlipsOnEachPress) {
    input().PressKey(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(c->isSprint);
    input().ReleaseKey(KeyCode::LeftShift);
    FrameFor(0.2f);
    EXPECT_TRUE(c->isSprint);  // stays on after release
    input().PressKey(KeyCode::LeftShift);
    Frame();
    EXPECT_FALSE(c->isSprint);
    FrameFor(0.2f);  // held, not pressed again
    EXPECT_FALSE(c->isSprint);
}

TEST_F(SprintCrouchTest, HoldCrouchStaysOnWithHoldSprintIdle) {
    settings->PressSprintButton = true;
    settings->PressCrouchButton = true;
    input().PressKey(KeyCode::C);
    Frame();
    EXPECT_TRUE(c->isCrouch);
    EXPECT_TRUE(animator->GetBool("Crouch"));
    EXPECT_FALSE(c->crouchTimeOut);
    FrameFor(0.5f);  // no sprint input all along: the sprint step must not end the crouch
    EXPECT_TRUE(c->isCrouch);
    input().ReleaseKey(KeyCode::C);
    Frame();
    // Released inside the 1-s lock: the character stays down until the lock ends.
    EXPECT_TRUE(c->isCrouch);
    FrameFor(0.6f);
    EXPECT_TRUE(c->crouchTimeOut);
    EXPECT_FALSE(c->isCrouch);
}

TEST_F(SprintCrouchTest, ToggleCrouchIsLockedForOneSecond) {
    input().PressKey(KeyCode::C);
    Frame();
    EXPECT_TRUE(c->isCrouch);
    input().ReleaseKey(KeyCode::C);
    FrameFor(0.3f);
    input().PressKey(KeyCode::C);  // inside the lock: ignored
    Frame();
    input().ReleaseKey(KeyCode::C);
    EXPECT_TRUE(c->isCrouch);
    FrameFor(1.0f);
    input().PressKey(KeyCode::C);
    Frame();
    EXPECT_FALSE(c->isCrouch);
}

TEST_F(SprintCrouchTest, SprintEndsACrouchAndCrouchEndsASprint) {
    input().PressKey(KeyCode::LeftShift);
    Frame();
    input().ReleaseKey(KeyCode::LeftShift);
    input().PressKey(KeyCode::C);
    Frame();
    EXPECT_TRUE(c->isCrouch);
    EXPECT_FALSE(c->isSprint);
    input().ReleaseKey(KeyCode::C);
    Frame();
    input().PressKey(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(c->isSprint);
    EXPECT_FALSE(c->isCrouch);
}

TEST_F(SprintCrouchTest, CrouchIsRefusedWhereTheRulesSaySo) {
    c->TypeOfCamera = CameraType::TopDown;
    c->Crouch(true, "press");
    EXPECT_FALSE(c->isCrouch);
    c->TypeOfCamera = CameraType::ThirdPerson;  // without a weapon taken
    c->Crouch(true, "press");
    EXPECT_FALSE(c->isCrouch);
    animator->SetBool("HasWeaponTaken", true);
    c->Crouch(true, "press");
    EXPECT_TRUE(c->isCrouch);
    EXPECT_TRUE(c->multiplayerCrouch);
    c->isPause = true;
    c->Crouch(false, "press");
    EXPECT_TRUE(c->isCrouch);
}

TEST_F(SprintCrouchTest, FirstPersonCapsuleShiftsOncePerChange) {
    auto* capsule = c->gameObject().AddComponent<sortie::CharacterController>();
    c->CharacterController = capsule;
    c->defaultCharacterCenter = 0.55f;
    capsule->center.y = 0.55f;
    c->Crouch(true, "press");
    EXPECT_FLOAT_EQ(c->defaultCharacterCenter, 1.05f);
    FrameFor(1.0f);
    EXPECT_FLOAT_EQ(capsule->center.y, 1.05f);
    // Holding sprint ends the crouch on every frame; the capsule moves back once.
    settings->PressSprintButton = true;
    input().PressKey(KeyCode::LeftShift);
    FrameFor(0.5f);
    EXPECT_FLOAT_EQ(c->defaultCharacterCenter, 0.55f);
    FrameFor(1.0f);
    EXPECT_FLOAT_EQ(capsule->center.y, 0.55f);
}

TEST_F(SprintCrouchTest, NoRoomToStandKeepsTheCrouch) {
    GameObject* hips = world.CreateObject("Hips", &c->transform());
    hips->transform().SetLocalPosition({0, 0.9f, 0});
    c->BodyObjects.Hips = &hips->transform();
    c->headHeight = 1.7f;
    // Floor at y 0 and a ceiling 2 m above it: the room measured from 1 m above the floor
    // (1 m) is less than 1.5 head heights.
    GameObject* ceiling = nullptr;
    for (float y : {-0.5f, 2.5f}) {
        ceiling = world.CreateObject("Slab");
        ceiling->transform().SetPosition({0, y, 0});
        ceiling->AddComponent<BoxCollider>()->size = {10, 1, 10};
    }
    world.System<PhysicsSystem>().SyncTransforms();
    c->Crouch(true, "press");
    ASSERT_TRUE(c->isCrouch);
    c->Crouch(false, "press");
    EXPECT_TRUE(c->isCrouch);
    // Ceiling 4 m up: 3 m of room over 2.55 m needed.
    ceiling->transform().SetPosition({0, 4.5f, 0});
    world.System<PhysicsSystem>().SyncTransforms();
    c->Crouch(false, "press");
    EXPECT_FALSE(c->isCrouch);
}

}  // namespace
}  // namespace sortie
