// Upper-body aiming: the limits open only while a weapon is aimed (or held top down), the
// upper body turns toward the aim point within them, and in first person the whole body
// follows an upper body that leads by more than 50 degrees.
#include "src/camera/body_alignment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rig_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

class BodyAlignmentTest : public fixtures::RigTest {
protected:
    // A point 5 m from the aiming pivot, `yaw` degrees clockwise of the character's forward.
    void AimAt(float yaw, float height = 0) {
        const float r = yaw * mathx::kDeg2Rad;
        target().SetPosition(direction->position() +
                             Vec3(std::sin(r) * 5, height, std::cos(r) * 5));
    }
    Transform& target() { return *rig->BodyLookAt; }
    // One frame after the animation pass: the pose is re-applied, then the aim is added.
    void Frames(int count, const body::HeldWeapon& weapon) {
        for (int i = 0; i < count; ++i) {
            topBody->SetLocalRotation(QuatIdentity());
            body::BodyLookAt(*c, target(), weapon, kDt);
        }
    }
    float UpperBodyYaw() const { return body::FoldAngle(topBody->eulerAngles().y); }

    static constexpr float kDt = 0.02f;
    const body::HeldWeapon rifle{.held = true, .inventoryHasAnyWeapon = true};
    const body::HeldWeapon knife{
        .held = true, .inventoryHasAnyWeapon = true, .currentAttackIsMelee = true};
};

TEST_F(BodyAlignmentTest, WithoutAWeaponTheLimitsStayShutAndTheBodyFollowsTheAnimation) {
    animator->SetBool("Aim", true);
    AimAt(40);
    Frames(100, {});
    EXPECT_EQ(c->bodyRotationUpLimit_y, 0);
    EXPECT_EQ(c->bodyRotationDownLimit_y, 0);
    EXPECT_EQ(c->bodyRotationUpLimit_x, 0);
    EXPECT_EQ(c->bodyRotationDownLimit_x, 0);
    EXPECT_NEAR(UpperBodyYaw(), 0, 1e-3);
}

TEST_F(BodyAlignmentTest, AimedUpperBodyYawFollowsTheAimUpToItsLimit) {
    animator->SetBool("Aim", true);
    struct Case {
        float aim, seconds, turn;
    } cases[] = {{40, 1, 40}, {-40, 1, -40}, {90, 3, 60}, {-90, 3, -60}, {20, 0.2f, 20}};
    for (const Case& k : cases) {
        c->bodyRotationUpLimit_y = c->bodyRotationDownLimit_y = 0;
        AimAt(k.aim);
        Frames(int(std::lround(k.seconds / kDt)), rifle);
        EXPECT_NEAR(UpperBodyYaw(), k.turn, 0.5f) << "aim " << k.aim;
    }
    // After one second of aiming the yaw limits are about 60 either side.
    c->bodyRotationUpLimit_y = c->bodyRotationDownLimit_y = 0;
    Frames(50, rifle);
    EXPECT_NEAR(c->bodyRotationUpLimit_y, 60, 3.5f);
    EXPECT_NEAR(c->bodyRotationDownLimit_y, -60, 3.5f);
}

TEST_F(BodyAlignmentTest, TheLimitsEaseShutWhenTheAimEnds) {
    animator->SetBool("Aim", true);
    AimAt(40);
    Frames(100, rifle);
    animator->SetBool("Aim", false);
    Frames(100, rifle);  // two seconds at 3 per second
    EXPECT_LT(std::fabs(c->bodyRotationUpLimit_y), 0.2f);
    EXPECT_LT(std::fabs(UpperBodyYaw()), 0.2f);
}

TEST_F(BodyAlignmentTest, AMeleeWeaponOpensTheLimitsOnlyTopDown) {
    animator->SetBool("Aim", true);
    AimAt(40);
    for (CameraType view : {CameraType::ThirdPerson, CameraType::FirstPerson}) {
        c->TypeOfCamera = view;
        Frames(50, knife);
        EXPECT_EQ(c->bodyRotationUpLimit_y, 0) << int(view);
    }
    c->TypeOfCamera = CameraType::TopDown;
    animator->SetBool("Aim", false);  // top down opens without aiming
    Frames(50, knife);
    EXPECT_GT(c->bodyRotationUpLimit_y, 50);
    EXPECT_GT(c->bodyRotationUpLimit_x, c->CameraParameters.tdXLimitMax);
}

TEST_F(BodyAlignmentTest, APitchBeyondItsLimitIsClampedAndReported) {
    c->bodyRotationUpLimit_x = 20;
    c->bodyRotationDownLimit_x = -20;
    c->isMultiplayerCharacter = true;  // keeps the limits as they are
    AimAt(0, -5);                      // 45 degrees down
    Frames(1, {});
    EXPECT_TRUE(c->bodyLimit);
    EXPECT_NEAR(body::FoldAngle(topBody->eulerAngles().x), 20, 0.1f);
    AimAt(0, -1);
    Frames(1, {});
    EXPECT_FALSE(c->bodyLimit);
}

TEST_F(BodyAlignmentTest, InFirstPersonTheBodyFollowsAnUpperBodyThatLeadsByMoreThan50) {
    c->TypeOfCamera = CameraType::FirstPerson;
    topBody->SetRotation(mathx::Euler(0, 70, 0));  // the camera turned 70 to the right
    body::BodyRotate(*c);
    EXPECT_NEAR(body::FoldAngle(character->transform().eulerAngles().y), 20, 1e-3);

    character->transform().SetRotation(QuatIdentity());
    topBody->SetRotation(mathx::Euler(0, -30, 0));  // within the lead: no turn
    body::BodyRotate(*c);
    EXPECT_NEAR(body::FoldAngle(character->transform().eulerAngles().y), 0, 1e-3);
    EXPECT_NEAR(c->BodyLocalEulerAngles.y, -30, 1e-3);

    c->TypeOfCamera = CameraType::ThirdPerson;  // only first person turns the body
    topBody->SetRotation(mathx::Euler(0, 70, 0));
    body::BodyRotate(*c);
    EXPECT_NEAR(body::FoldAngle(character->transform().eulerAngles().y), 0, 1e-3);
}

TEST_F(BodyAlignmentTest, TopBodyOffsetAddsTheConfiguredOffsetsInItsOwnSpace) {
    c->CharacterOffset.yRotationOffset = 30;
    topBody->SetRotation(mathx::Euler(0, 10, 0));
    body::TopBodyOffset(*c);
    EXPECT_NEAR(topBody->eulerAngles().y, 40, 1e-3);
    body::BodyRotate(*c);  // the measurement removes the offset again
    EXPECT_NEAR(body::FoldAngle(character->transform().eulerAngles().y), 0, 1e-3);
}

// The whole-body turn: facing the aim turns toward the camera's yaw; the locked top-down view
// turns toward the aim point instead.
TEST_F(BodyAlignmentTest, WholeBodyTurnsTowardTheViewWhileAiming) {
    animator->SetBool("Aim", true);
    pivot->SetRotation(mathx::Euler(0, 90, 0));
    for (int i = 0; i < 150; ++i) body::SnapAlignCharacterWithCamera(*c, kDt);
    EXPECT_NEAR(body::FoldAngle(character->transform().eulerAngles().y), 90, 0.5f);
    EXPECT_EQ(c->CurrentRotation, character->transform().rotation());

    animator->SetBool("Aim", false);  // not aiming, standing third person: no turn
    pivot->SetRotation(mathx::Euler(0, 0, 0));
    for (int i = 0; i < 50; ++i) body::SnapAlignCharacterWithCamera(*c, kDt);
    EXPECT_NEAR(body::FoldAngle(character->transform().eulerAngles().y), 90, 0.5f);

    c->TypeOfCamera = CameraType::TopDown;
    c->CameraParameters.LockCamera = true;
    target().SetPosition({-5, 0, 0});  // to the world's -x: yaw -90
    for (int i = 0; i < 300; ++i) body::SnapAlignCharacterWithCamera(*c, kDt);
    EXPECT_NEAR(body::FoldAngle(character->transform().eulerAngles().y), -90, 0.5f);
}

TEST(FoldAngle, FoldsIntoMinus180To180) {
    for (auto [in, out] : {std::pair{0.f, 0.f},
                           {180.f, 180.f},
                           {181.f, -179.f},
                           {359.f, -1.f},
                           {-180.f, 180.f},
                           {540.f, 180.f},
                           {-190.f, 170.f}})
        EXPECT_FLOAT_EQ(body::FoldAngle(in), out) << in;
}

}  // namespace
}  // namespace sortie
