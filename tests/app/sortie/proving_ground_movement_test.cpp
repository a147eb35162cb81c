// Moving about the proving ground in first person: the crouched walk through the low passage,
// jumps off the ledge and under the passage's ceiling, and a crouch after a jump.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/raw_image.h"
#include "src/game/helper.h"
#include "src/inventory/inventory_manager.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// The low passage: 2 m wide (x -11..-9), from z 6 to 10, its ceiling 1.2 m above the floor.
constexpr float kPassageCeiling = 1.2f;
constexpr float kPassageStart = 6, kPassageEnd = 10;

class ProvingGroundMovement : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
    }
    // At `at`, facing +Z, settled past the height measurement, then in first person.
    void FirstPersonAt(Vec3 at) {
        character->transform().SetPosition(at);
        Frames(test::kSettledFrames);
        Tap("V");
        ASSERT_EQ(character->TypeOfCamera, CameraType::FirstPerson);
    }
    void Tap(const char* key) {
        Script({{{"frame", 0}, {"tap", key}}});
        Frames(1);
    }
    void Crouch() {
        Tap("C");
        ASSERT_TRUE(character->isCrouch);
        Frames(40);  // the capsule's height change
    }
    // Frames until the character is back on the ground after a jump or a fall (at most 4 s);
    // false when it never lands.
    bool Land() {
        for (int i = 0; i < 240; ++i) {
            Frames(1);
            if (character->onGround && !character->isJump) return true;
        }
        return false;
    }
    float Y() const { return Position().y; }
};

TEST_F(ProvingGroundMovement, ACrouchedWalkInFirstPersonGoesThroughTheLowPassage) {
    ASSERT_NO_FATAL_FAILURE(FirstPersonAt({-10, 0, 3}));
    ASSERT_NO_FATAL_FAILURE(Crouch());
    Script({{{"frame", 0}, {"press", "W"}}});
    bool underTheCeiling = false;
    float highestHead = 0;
    for (int i = 0; i < 480 && Position().z < kPassageEnd + 0.5f; ++i) {
        Frames(1);
        ASSERT_FALSE(character->isObstacle) << "at z " << Position().z;
        ASSERT_TRUE(character->onGround) << "at z " << Position().z;
        const float z = Position().z;
        if (z > kPassageStart + 0.5f && z < kPassageEnd - 0.5f) {
            underTheCeiling = true;
            highestHead = std::max(highestHead, character->BodyObjects.Head->position().y);
        }
    }
    EXPECT_TRUE(underTheCeiling);
    EXPECT_GT(Position().z, kPassageEnd) << "out at the far end";
    EXPECT_LT(highestHead, kPassageCeiling) << "the head stays under the ceiling";
}

// A jump pressed while falling off the ledge, before any other jump, is refused; on the
// floor the character lands and jumps again, and lands again.
TEST_F(ProvingGroundMovement, AJumpPressedMidFallIsRefusedAndTheNextJumpLands) {
    ASSERT_NO_FATAL_FAILURE(FirstPersonAt({-3, 1.5f, 9.2f}));  // on the ledge, its end ahead
    Script({{{"frame", 0}, {"press", "W"}}});
    bool pressedMidFall = false;
    for (int i = 0; i < 240 && !pressedMidFall; ++i) {
        Frames(1);
        if (Y() < 1.2f && Y() > 0.4f) {
            Script({{{"frame", 0}, {"tap", "Space"}}});
            Frames(1);
            pressedMidFall = true;
            EXPECT_FALSE(character->isJump) << "airborne: refused";
            EXPECT_FALSE(character->onGround);
        }
    }
    ASSERT_TRUE(pressedMidFall);
    ASSERT_TRUE(Land()) << "down on the floor";
    EXPECT_NEAR(Y(), 0, 0.1f);
    EXPECT_FALSE(character->anim->GetBool("Jump"));

    Frames(10);
    Tap("Space");
    ASSERT_TRUE(character->isJump) << "a jump from the floor";
    float top = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        top = std::max(top, Y());
    }
    EXPECT_GT(top, 1.5f) << "it rose";
    ASSERT_TRUE(Land()) << "and came down again";
    EXPECT_FALSE(character->anim->GetBool("Jump"));
    Tap("Space");
    EXPECT_TRUE(character->isJump) << "and can jump once more";
}

TEST_F(ProvingGroundMovement, ACrouchAfterAJumpStaysOnTheGround) {
    ASSERT_NO_FATAL_FAILURE(FirstPersonAt({0, 0, 3}));
    Tap("Space");
    ASSERT_TRUE(character->isJump);
    ASSERT_TRUE(Land());
    Frames(10);
    ASSERT_NO_FATAL_FAILURE(Crouch());
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        ASSERT_TRUE(character->onGround) << "frame " << i;
        ASSERT_FALSE(character->anim->GetBool("Jump")) << "frame " << i;
    }
    Script({{{"frame", 0}, {"press", "W"}}});
    Frames(120);
    EXPECT_TRUE(character->onGround);
    EXPECT_NEAR(character->CurrentSpeed, character->MoveSpeed(), 0.2f)
        << "the crouched speed, not the air speed";
}

// Standing under the passage (the capsule fits, the head is inside the ceiling's box).
TEST_F(ProvingGroundMovement, AJumpWithTheHeadInsideTheCeilingIsRefused) {
    ASSERT_NO_FATAL_FAILURE(FirstPersonAt({-10, 0, 8}));
    ASSERT_GT(character->BodyObjects.Head->position().y, kPassageCeiling);
    LogCapture log;
    Tap("Space");
    EXPECT_FALSE(character->isJump);
    EXPECT_EQ(
        log.Count(LogLevel::Info, "Your character has not jump because the ceiling is too low."),
        1);
}

// Top down has no crouch control: a crouch it could not end under the ceiling ends by itself
// once the character is out in the open.
TEST_F(ProvingGroundMovement, ACrouchCarriedIntoTopDownEndsOnceThereIsRoomToStand) {
    ASSERT_NO_FATAL_FAILURE(FirstPersonAt({-10, 0, 7}));
    ASSERT_NO_FATAL_FAILURE(Crouch());
    Frames(60);  // more than a second since the last change of view
    Tap("V");
    ASSERT_EQ(character->TypeOfCamera, CameraType::TopDown);
    EXPECT_TRUE(character->isCrouch) << "no room to stand under the ceiling";
    Script({{{"frame", 0}, {"press", "W"}}});
    for (int i = 0; i < 480 && Position().z < kPassageEnd + 1; ++i) Frames(1);
    ASSERT_GT(Position().z, kPassageEnd + 1) << "walked out";
    EXPECT_NEAR(Y(), 0, 0.1f) << "on the floor, neither sunk into it nor through it";
    Frames(2);
    EXPECT_FALSE(character->isCrouch);
    EXPECT_FALSE(character->anim->GetBool("Crouch"));
}

// The third-person camera draws back while the character moves: 7 m sprinting, 6 m walking,
// 5.5 m standing with the sprint on.
TEST_F(ProvingGroundMovement, SprintingDrawsTheThirdPersonCameraBack) {
    Frames(test::kSettledFrames);
    ASSERT_EQ(character->TypeOfCamera, CameraType::ThirdPerson);
    EXPECT_NEAR(rig->cameraMovementDistance, 5, 0.01f) << "standing";
    Script({{{"frame", 0}, {"tap", "LeftShift"}}, {{"frame", 0}, {"press", "W"}}});
    Frames(120);
    ASSERT_TRUE(character->isSprint);
    EXPECT_NEAR(rig->cameraMovementDistance, 7, 0.05f) << "after 2 s of sprinting";
    Script({{{"frame", 0}, {"release", "W"}}});
    Frames(120);
    EXPECT_NEAR(rig->cameraMovementDistance, 5.5f, 0.05f) << "standing, the sprint still on";

    character->SmoothCameraWhenMoving = false;
    Script({{{"frame", 0}, {"press", "W"}}});
    Frames(60);
    EXPECT_NEAR(rig->cameraMovementDistance, 5.5f, 0.01f) << "no easing when switched off";
}

// In the locked top-down view "CameraAngle" is the yaw from the character's facing to the aim
// point, which the cursor moves (the character's frame reads the aim point of the frame before).
TEST_F(ProvingGroundMovement, LockedTopDownCameraAngleFollowsTheAimPoint) {
    character->CameraParameters.LockCamera = true;
    Frames(test::kSettledFrames);
    Tap("V");
    Frames(70);
    Tap("V");
    ASSERT_EQ(character->TypeOfCamera, CameraType::TopDown);
    Script({{{"frame", 0}, {"mouse", {{"x", 1100}, {"y", 360}}}}});  // right of the character
    Frames(3);
    ASSERT_TRUE(rig->BodyLookAt);
    const Vec3 forward = character->transform().forward();
    const Vec3 toAim = rig->BodyLookAt->position() - Position();
    const float expected = Helper::AngleBetween(forward, toAim);
    Frames(1);
    EXPECT_NEAR(character->anim->GetFloat("CameraAngle"), expected, 0.5f);
    EXPECT_GT(std::abs(expected), 5) << "the aim point lies off the character's facing";
}

// The rig hides the weapon's aim-texture image when it sets up; entering first person starts
// the hands' IK blend over.
TEST_F(ProvingGroundMovement, TheRigHidesTheAimTextureAndFirstPersonRestartsTheHandsIk) {
    auto* inventory = Inventory();
    ASSERT_NE(inventory, nullptr);
    GameObject* aimTexture = world.CreateObject("Aim Texture");
    inventory->aimTextureImage = aimTexture->AddComponent<ui::RawImage>();
    Frames(1);
    EXPECT_FALSE(aimTexture->activeSelf());

    Frames(test::kSettledFrames);
    inventory->SmoothIKSwitch = 1.5f;
    Tap("V");
    ASSERT_EQ(character->TypeOfCamera, CameraType::FirstPerson);
    // From nothing again: at most the one frame of blend since the switch.
    EXPECT_LE(inventory->SmoothIKSwitch, test::kFrameTime + 1e-5f);
}

}  // namespace
}  // namespace sortie
