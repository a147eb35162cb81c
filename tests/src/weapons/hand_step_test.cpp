// The hand transitions: aiming raises and lowers the live targets at the aim speed, the wall
// and crouch transitions run at their weight's speed, the instant crouch move holds for a
// second, "arrived" compares rotations (not Euler triples), and a transition with no pose to
// go to ends instead of blocking the weapon.
#include <gtest/gtest.h>

#include "src/weapons/hand_step.h"
#include "tests/src/weapons/armed_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;
using WeaponsHelper::WeaponWeight;

class HandStep : public test::ArmedTest {
protected:
    void Ready(CameraType view = CameraType::FirstPerson) {
        Arm(view);
        for (int layer : {1, 2}) animator->CrossFade("Idle", 0, layer);  // the take is over
        Frames(1);
    }
    Transform& Right() { return *w->IkObjects.RightObject; }
    WeaponsHelper::WeaponInfo& Preset() { return *w->CurrentPreset(); }
    // Frames until `done` holds, at most `limit`.
    template <class F>
    int FramesUntil(F done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frames(1);
        }
        return limit;
    }
    static float Metres(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
};

class AimSpeed : public HandStep, public testing::WithParamInterface<float> {};

TEST_P(AimSpeed, AimingRaisesTheHandsAtTheAimSpeedAndLoweringBringsThemBack) {
    const float speed = GetParam();
    Ready();
    w->setAimSpeed = speed;
    const Vec3 normal = Preset().RightHandPosition, aim = Preset().RightAimPosition;
    ASSERT_LT(Metres(Right().localPosition(), normal), 1e-4f);

    w->Aim(false, false, false);
    ASSERT_TRUE(w->isAimEnabled);
    ASSERT_FALSE(w->setHandsPositionsAim);
    EXPECT_FALSE(w->aimTimeout) << "no new aim input while the hands move";
    EXPECT_FALSE(animator->GetBool("CanWalkWithWeapon"));
    const int up = FramesUntil([&] { return w->setHandsPositionsAim; });
    const float expected = Metres(normal, aim) / (speed * kDt);
    EXPECT_NEAR(up, expected, 1.5f) << "at most speed m/s";
    EXPECT_EQ(Right().localPosition(), aim) << "snapped on arrival";
    EXPECT_TRUE(w->aimTimeout);
    EXPECT_TRUE(animator->GetBool("CanWalkWithWeapon"));

    w->Aim(false, false, false);
    ASSERT_FALSE(w->isAimEnabled);
    EXPECT_NEAR(FramesUntil([&] { return w->setHandsPositionsAim; }), expected, 1.5f);
    EXPECT_EQ(Right().localPosition(), normal);
}

INSTANTIATE_TEST_SUITE_P(MetresPerSecond, AimSpeed, testing::Values(1.0f, 2.0f));

// The same orientation written as another Euler triple has arrived: the transition ends on
// its first frame instead of turning for ever toward a number it never reads back.
struct EulerForms {
    Vec3 authored, equivalent;
};
class EulerForm : public HandStep, public testing::WithParamInterface<EulerForms> {};

TEST_P(EulerForm, ATargetAlreadyInTheAimOrientationArrivesWhateverItsEulerForm) {
    const EulerForms& k = GetParam();
    Ready();
    Preset().RightAimPosition = Preset().RightHandPosition;
    Preset().RightAimRotation = k.authored;
    Right().SetLocalEulerAngles(k.equivalent);
    w->isAimEnabled = true;
    w->aimTimeout = false;
    w->setHandsPositionsAim = false;
    Frames(1);
    EXPECT_TRUE(w->setHandsPositionsAim);
    EXPECT_LT(mathx::AngleBetween(Right().localRotation(), mathx::Euler(k.authored)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Degrees, EulerForm,
                         testing::Values(EulerForms{{-30, 0, 0}, {330, 0, 0}},
                                         EulerForms{{0, -90, 0}, {0, 270, 0}},
                                         EulerForms{{180, 0, 180}, {0, 180, 0}}));

struct WeightSpeed {
    WeaponWeight weight;
    float metresPerSecond;
};
class WallSpeed : public HandStep, public testing::WithParamInterface<WeightSpeed> {};

TEST_P(WallSpeed, TheWallTransitionGoesAtTheWeaponsWeightSpeedAndBackToTheAim) {
    const WeightSpeed& k = GetParam();
    Ready();
    w->Weight = k.weight;
    Preset().RightHandWallPosition = Preset().RightHandPosition + Vec3(0, -0.24f, -0.12f);
    Preset().LeftHandWallPosition = Preset().LeftHandPosition;
    IKHelper::CheckIK(*w, Preset());
    ASSERT_TRUE(w->CanUseWallIK);
    // The pose is driven by hand here: the weapon's own wall check (no wall in front) stays off.
    w->enableObjectDetectionMode = false;

    IKHelper::EnterWallPose(*w, kDt);
    EXPECT_TRUE(w->DetectObject);
    const int in = FramesUntil([&] { return w->setHandsPositionsObjectDetection; });
    const float distance = Metres(Preset().RightHandWallPosition, Preset().RightHandPosition);
    EXPECT_NEAR(in, distance / (k.metresPerSecond * kDt), 1.5f);
    EXPECT_EQ(Right().localPosition(), Preset().RightHandWallPosition);

    w->isAimEnabled = true;  // aiming when the wall goes: the hands come back to the aim
    IKHelper::LeaveWallPose(*w, kDt);
    EXPECT_FALSE(w->DetectObject);
    EXPECT_LT(FramesUntil([&] { return w->setHandsPositionsObjectDetection; }), 300);
    EXPECT_EQ(Right().localPosition(), Preset().RightAimPosition);
}

INSTANTIATE_TEST_SUITE_P(Weights, WallSpeed,
                         testing::Values(WeightSpeed{WeaponWeight::Light, 1.2f},
                                         WeightSpeed{WeaponWeight::Medium, 0.9f},
                                         WeightSpeed{WeaponWeight::Heavy, 0.7f}));

// Crouching in third person with a preset that leaves the standing hands to their clip: the
// crouch hands are set at once and the transition ends a second later, once.
TEST_F(HandStep, TheFirstCrouchMoveIsInstantAndEndsAfterASecond) {
    Ready(CameraType::ThirdPerson);
    Preset().disableIkInNormalState = true;
    Preset().RightCrouchHandPosition = Preset().RightHandPosition + Vec3(0, -0.1f, 0);
    Preset().LeftCrouchHandPosition = Preset().LeftHandPosition + Vec3(0, -0.1f, 0);
    IKHelper::CheckIK(*w, Preset());
    ASSERT_TRUE(w->setCrouchHandsFirstly);
    c->isCrouch = true;
    w->CrouchHands();
    ASSERT_TRUE(w->ActiveCrouchHands);
    ASSERT_FALSE(w->setHandsPositionsCrouch);
    Frames(1);
    EXPECT_EQ(Right().localPosition(), Preset().RightCrouchHandPosition);
    EXPECT_EQ(w->IkObjects.LeftObject->localPosition(), Preset().LeftCrouchHandPosition)
        << "the left hand too, its clip being off";
    const int held = FramesUntil([&] { return w->setHandsPositionsCrouch; });
    EXPECT_NEAR((held + 1) * kDt, IKHelper::kInstantMoveSeconds, 1.5f * kDt);
    EXPECT_FALSE(w->setCrouchHandsFirstly) << "only the first move is instant";
    EXPECT_FLOAT_EQ(w->crouchTimer, 0);
}

// Transitions that have nothing to move end at once, so that aiming and the wall check (which
// wait for them) are not blocked.
TEST_F(HandStep, ATransitionWithNothingToMoveEndsAtOnce) {
    Ready();
    w->CanUseIK = false;
    w->aimTimeout = false;
    w->setHandsPositionsAim = false;
    Frames(1);
    EXPECT_TRUE(w->setHandsPositionsAim);
    EXPECT_TRUE(w->aimTimeout);

    w->CanUseCrouchIK = false;
    w->setHandsPositionsCrouch = false;
    Frames(1);
    EXPECT_TRUE(w->setHandsPositionsCrouch);
}

// The top-down view: leaving a wall brings the hands back to the normal pose.
TEST_F(HandStep, LeavingAWallInTheTopDownViewReturnsToTheNormalPose) {
    Ready(CameraType::TopDown);
    Preset().RightHandWallPosition = Preset().RightHandPosition + Vec3(0, -0.1f, 0);
    Preset().LeftHandWallPosition = Preset().LeftHandPosition;
    IKHelper::CheckIK(*w, Preset());
    IKHelper::EnterWallPose(*w, kDt);
    ASSERT_LT(FramesUntil([&] { return w->setHandsPositionsObjectDetection; }), 300);
    IKHelper::LeaveWallPose(*w, kDt);
    EXPECT_LT(FramesUntil([&] { return w->setHandsPositionsObjectDetection; }), 300);
    EXPECT_EQ(Right().localPosition(), Preset().RightHandPosition);
}

}  // namespace
}  // namespace sortie
