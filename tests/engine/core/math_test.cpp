// The angle and rotation conventions everything else relies on.
#include <gtest/gtest.h>

#include "engine/math/curve.h"
#include "engine/math/mathx.h"

namespace sortie {
namespace {

using namespace mathx;

TEST(Conventions, EulerRoundTripsInZeroTo360) {
    // The angles need not come back as they went in, since different angle triples can describe
    // one rotation. Both triples are therefore turned into quaternions and compared by the angle
    // between them.
    const Vec3 cases[] = {{0, 0, 0},      {10, 20, 30},   {350, 90.5f, 0},
                          {45, 270, 180}, {300, 10, 359}, {80, 200, 15}};
    for (const Vec3& e : cases) {
        const Vec3 back = EulerAngles(Euler(e));
        const Quat a = Euler(e), b = Euler(back);
        EXPECT_LT(AngleBetween(a, b), 0.01f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The range is half open: a full turn has to come back as 0, and 360 itself fails.
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(Conventions, YawClockwisePitchDownRollOrder) {
    const Vec3 f = Euler(0, 90, 0) * vec3::forward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    const Vec3 down = Euler(30, 0, 0) * vec3::forward;
    // Positive pitch tips the forward axis down: at 30 degrees its y is -sin 30 = -0.5.
    EXPECT_LT(down.y, 0);
    EXPECT_NEAR(SignedAngle(vec3::forward, vec3::right, vec3::up), 90, 1e-3);
    EXPECT_NEAR(SignedAngle(vec3::right, vec3::forward, vec3::up), -90, 1e-3);
    // Roll applies first: rolling then yawing keeps the yaw of the forward axis.
    const Quat q = Euler(0, 90, 45);
    // If the roll came after the yaw, it would swing the forward axis, by then on +X, out of the
    // horizontal plane, and these angles would not read back.
    EXPECT_NEAR(EulerAngles(q).y, 90, 1e-3);
    EXPECT_NEAR(EulerAngles(q).z, 45, 1e-3);
}

TEST(Conventions, LookRotationFacesForward) {
    // The last two directions are parallel to the up axis, where a cross product with up is zero
    // and gives no sideways axis.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
    for (const Vec3& d : dirs) {
        const Vec3 f = LookRotation(d) * vec3::forward;
        const Vec3 n = glm::normalize(d);
        EXPECT_NEAR(glm::dot(f, n), 1, 1e-4);
    }
    // A zero vector has no direction, so the result is the identity rotation.
    const Quat id = LookRotation(Vec3(0));
    EXPECT_NEAR(id.w, 1, 1e-6);
}

TEST(Conventions, ScalarHelpers) {
    // The difference takes the short way round: -340 wraps to 20, and 340 in the next line to -20.
    EXPECT_FLOAT_EQ(DeltaAngle(170, -170), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Lerp(0, 10, 2), 10);  // clamped
    EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 2), 20);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
    float v = 0, x = 0;
    // The velocity in v carries over between calls. 200 steps of 0.02 make 4 seconds, over 13
    // smoothing times.
    for (int i = 0; i < 200; ++i) x = SmoothDamp(x, 1, v, 0.3f, 0.02f);
    EXPECT_NEAR(x, 1, 1e-3);
    EXPECT_LE(x, 1.0f);  // never overshoots
}

TEST(Curves, HermiteKeysAndClampedEnds) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(3), 0);
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(lin.Evaluate(5), 4);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // A cubic that is level at both ends gives 3 * 0.01 - 2 * 0.001 = 0.028 here.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // flat start
}

}  // namespace
}  // namespace sortie
