/*
 * Checks the arithmetic behind character movement: direction, speed, move vector length, noise
 * radius and camera distance. Most tests call static Locomotion functions with plain values and
 * need no world. The others add a Controller to an object in a fresh World, set its fields by hand
 * and call one step directly, so no frame runs and the results depend on those fields and the
 * defaults. Direction comes first in the chain, because MoveSpeed picks its base speed from it
 * before applying the divider.
 */
#include "src/character/locomotion.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/character/controller.h"

namespace sortie {
namespace {

using D = CharacterHelper::Direction;

// With the second argument false the signs of x and z decide and the facing has no effect. Facing
// {1, 0, 0} is passed throughout, yet {0, 0, 1} must still give Forward; measured against that
// facing it would be Left.
TEST(Locomotion, DirectionFromInputSigns) {
    struct Case {
        Vec3 input;
        D expected;
    } cases[] = {
        {{0, 0, 1}, D::Forward},
        {{-1, 0, 1}, D::ForwardLeft},
        {{0.3f, 0, 0.1f}, D::ForwardRight},
        {{0, 0, -1}, D::Backward},
        {{-1, 0, -1}, D::BackwardLeft},
        {{1, 0, -0.5f}, D::BackwardRight},
        {{-1, 0, 0}, D::Left},
        {{1, 0, 0}, D::Right},
        {{0, 0, 0}, D::Stationary},
        {{0.001f, 0, 0}, D::Right},  // any sign counts
    };
    // The streamed x and z name the failing row, since the expectations share one source line.
    for (const Case& c : cases)
        EXPECT_EQ(Locomotion::ClassifyDirection(c.input, false, {1, 0, 0}), c.expected)
            << c.input.x << "," << c.input.z;
}

// Turns the forward axis about y. A positive angle turns to the right, which is why 24 is expected
// as ForwardRight and -24 as ForwardLeft.
Vec3 Yaw(float degrees) {
    return mathx::Euler({0, degrees, 0}) * vec3::forward;
}

// In this mode the signed angle between facing and input falls into one of eight 45-degree sectors
// centred on 0, 45, 90 and so on. The edges therefore lie at 22.5, 67.5, 112.5 and 157.5 degrees.
TEST(Locomotion, TopDownLockedBinsTheAngleFromTheCharactersForward) {
    const Vec3 facingLeft{-1, 0, 0};
    // Moving straight up the screen while facing left is a step to the character's right.
    EXPECT_EQ(Locomotion::ClassifyDirection({0, 0, 1}, true, facingLeft), D::Right);
    EXPECT_EQ(Locomotion::ClassifyDirection({-1, 0, 0}, true, facingLeft), D::Forward);
    EXPECT_EQ(Locomotion::ClassifyDirection({1, 0, 0}, true, facingLeft), D::Backward);
    // Near-zero input counts as standing still here: this vector is about 0.007 long. The
    // sign-based mode has no such dead zone at 0.001.
    EXPECT_EQ(Locomotion::ClassifyDirection({0.005f, 0, -0.005f}, true, facingLeft), D::Stationary);

    // The rows straddle the sector edges, for example 22 and 24 around 22.5. Backward spans the
    // wrap at 180, so 159, 180 and -159 must agree.
    struct Case {
        float yaw;
        D expected;
    } cases[] = {
        {0, D::Forward},         {22, D::Forward},   {-22, D::Forward},   {24, D::ForwardRight},
        {67, D::ForwardRight},   {69, D::Right},     {112, D::Right},     {114, D::BackwardRight},
        {157, D::BackwardRight}, {159, D::Backward}, {-159, D::Backward}, {-157, D::BackwardLeft},
        {-114, D::BackwardLeft}, {-112, D::Left},    {-69, D::Left},      {-67, D::ForwardLeft},
        {-24, D::ForwardLeft},   {180, D::Backward},
    };
    // The facing is the forward axis itself, so the yaw of the input equals the angle being
    // binned.
    for (const Case& c : cases)
        EXPECT_EQ(Locomotion::ClassifyDirection(Yaw(c.yaw), true, vec3::forward), c.expected)
            << c.yaw;
}

// The expected values rest on the defaults of Speeds, so changing a default breaks this table.
// Diagonals take the speed of their forward or backward part: ForwardLeft walks at 4 like Forward,
// BackwardLeft sprints at 6.
TEST(Locomotion, SpeedPerDirectionAndActivity) {
    CharacterHelper::Speeds s;
    struct Case {
        D direction;
        bool sprint, crouch;
        float expected;
    } cases[] = {
        {D::Forward, false, false, 4},
        {D::ForwardLeft, false, false, 4},
        {D::Forward, true, false, 8},
        {D::ForwardRight, false, true, 2},
        {D::Forward, true, true, 8},  // sprinting wins over crouching
        {D::Backward, false, false, 3},
        {D::BackwardLeft, true, false, 6},
        {D::BackwardRight, false, true, 1.5f},
        {D::Left, false, false, 3},
        {D::Right, true, false, 6},
        {D::Left, false, true, 1.5f},
        {D::Stationary, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Locomotion::MoveSpeed(s, c.direction, c.sprint, c.crouch, 1), c.expected)
            << int(c.direction) << c.sprint << c.crouch;
    // The divider applies after the activity is chosen: sprint speed 8 over 2 gives 4.
    EXPECT_EQ(Locomotion::MoveSpeed(s, D::Forward, true, false, 2), 4);
}

// A divider of 0 is ignored, so the plain walking speed 4 comes back, and one warning mentions
// speedDivider.
TEST(Locomotion, ZeroSpeedDividerWarnsInsteadOfGivingInfiniteSpeed) {
    LogCapture log;
    CharacterHelper::Speeds s;
    EXPECT_EQ(Locomotion::MoveSpeed(s, D::Forward, false, false, 0), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning, "speedDivider"), 1);
}

TEST(Locomotion, ControllerUsesTheSpeedsOfItsView) {
    World world;
    auto* c = world.CreateObject("Character")->AddComponent<Controller>();
    // Three different values make a mix-up between the views visible in the result.
    c->FPSpeed.NormForwardSpeed = 1;
    c->TPSpeed.NormForwardSpeed = 2;
    c->TDSpeed.NormForwardSpeed = 3;
    c->MoveDirection = D::Forward;
    c->TypeOfCamera = CharacterHelper::CameraType::FirstPerson;
    EXPECT_EQ(c->MoveSpeed(), 1);
    c->TypeOfCamera = CharacterHelper::CameraType::ThirdPerson;
    EXPECT_EQ(c->MoveSpeed(), 2);
    c->TypeOfCamera = CharacterHelper::CameraType::TopDown;
    // Set after the first two checks, so those see undivided speeds; top-down then gives 3 / 2 =
    // 1.5.
    c->speedDivider = 2;
    EXPECT_EQ(c->MoveSpeed(), 1.5f);
}

TEST(Locomotion, DiagonalInputMovesNoFasterThanStraight) {
    // Forward and right held: directionVector (1, 0, 1); the move vector is limited to 1.
    Vec3 v = Locomotion::LimitToUnitLength({1, 0, 1});
    // The input is about 1.414 long and is scaled to roughly 0.707 on both axes. Rounding in that
    // scaling is the reason for a tolerance here.
    EXPECT_NEAR(glm::length(v), 1, 1e-6);
    EXPECT_NEAR(v.x, v.z, 1e-6);
    Vec3 gentle{0.3f, 0, 0.4f};
    EXPECT_EQ(Locomotion::LimitToUnitLength(gentle), gentle);  // short input is kept
    // Scaling a zero vector by its own length would divide by zero and give NaN, which would fail
    // this comparison.
    EXPECT_EQ(Locomotion::LimitToUnitLength(vec3::zero), vec3::zero);
}

// Sprint matters only while moving: standing with sprint held keeps the idle radius 1. Five
// distinct radii show which field was picked.
TEST(Locomotion, NoiseTargetPerActivity) {
    Locomotion::NoiseRadii r{.CrouchIdleNoise = 0.5f,
                             .IdleNoise = 1,
                             .SprintMovementNoise = 8,
                             .CrouchMovementNoise = 2,
                             .MovementNoise = 4};
    struct Case {
        bool moving, sprint, crouch;
        float expected;
    } cases[] = {
        {false, false, false, 1}, {false, false, true, 0.5f}, {false, true, false, 1},
        {true, false, false, 4},  {true, true, false, 8},     {true, false, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Locomotion::NoiseTarget(r, c.moving, c.sprint, c.crouch), c.expected)
            << c.moving << c.sprint << c.crouch;
}

// Crouching does not shorten the distance while moving, so a crouched walk gets 6 like an upright
// one. Standing with sprint held gives 5.5.
TEST(Locomotion, CameraMovementDistancePerActivity) {
    struct Case {
        bool moving, sprint, crouch;
        float expected;  // metres
    } cases[] = {
        {true, true, false, 7},     {true, false, false, 6},  {true, false, true, 6},
        {false, false, true, 5},    {false, true, false, 5.5f}, {false, false, false, 5},
        {false, true, true, 5},  // a crouch and a sprint at once: standing crouched wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(Locomotion::CameraMovementDistanceTarget(c.moving, c.sprint, c.crouch),
                  c.expected)
            << c.moving << c.sprint << c.crouch;
}

TEST(Locomotion, NoiseRadiusEasesTowardTheTarget) {
    World world;
    auto* c = world.CreateObject("Character")->AddComponent<Controller>();
    c->MovementNoise = 4;
    c->hasMoveButtonPressed = true;
    c->UpdateNoise(0.02f);
    EXPECT_NEAR(c->noiseRadius, 0.4f, 1e-5);  // a tenth of the way at 0.02 s
    // A tenth of the gap closes per call, so after 201 calls about 4 * 0.9^201 remains, far below
    // the tolerance.
    for (int i = 0; i < 200; ++i) c->UpdateNoise(0.02f);
    EXPECT_NEAR(c->noiseRadius, 4, 1e-3);
    c->hasMoveButtonPressed = false;  // idle noise 0
    // Without the clamp a step this long would overshoot the target and leave a negative radius.
    // With it the radius lands exactly on 0, so the next check can be exact.
    c->UpdateNoise(1.0f);             // the factor clamps at 1
    EXPECT_EQ(c->noiseRadius, 0);
}

TEST(Locomotion, ClassificationSetsOneDirectionBool) {
    World world;
    auto* c = world.CreateObject("Character")->AddComponent<Controller>();
    c->directionVector = {-1, 0, -1};
    c->ClassifyMoveDirection();
    EXPECT_EQ(c->MoveDirection, D::BackwardLeft);
    c->directionVector = {0, 0, 0};
    c->ClassifyMoveDirection();
    EXPECT_EQ(c->MoveDirection, D::Stationary);
    // Top-down with a locked camera reads the input as world axes against the facing.
    c->TypeOfCamera = CharacterHelper::CameraType::TopDown;
    c->CameraParameters.LockCamera = true;
    // A yaw of 270 equals -90 and turns forward from +z to -x. Input along +z then lies to the
    // character's right.
    c->transform().SetEulerAngles({0, 270, 0});  // facing left
    c->directionVector = {0, 0, 1};
    c->ClassifyMoveDirection();
    EXPECT_EQ(c->MoveDirection, D::Right);
}

}  // namespace
}  // namespace sortie
