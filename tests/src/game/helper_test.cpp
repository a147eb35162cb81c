/*
 * Checks the general game helpers against results worked out by hand: angles, arrival tests,
 * random indices and ids, layers, and the corners of a camera's near plane. Some tests pass plain
 * values, while others build a small World for the transforms, objects or random numbers they
 * need. Layer names are shared state, so the layer test resets them before and after its work.
 */
#include "src/game/helper.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace sortie {
namespace {

// Turns the forward vector about the vertical axis, so Yaw(0) is +Z and Yaw(90) is +X.
Vec3 Yaw(float degrees) {
    return mathx::Euler({0, degrees, 0}) * vec3::forward;
}

TEST(Helper, SignedYawAngle) {
    struct Case {
        Vec3 from, to;
        float expected;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 90}, {{1, 0, 0}, {0, 0, 1}, -90},
        {Yaw(170), Yaw(190), 20},  // the short way round, not -340
        {Yaw(190), Yaw(170), -20},  {{0, 0, 0}, {1, 0, 0}, 0},
        {{1, 0, 0}, {0, 0, 0}, 0},  {{0, 0, 1}, {0, 0, -1}, 180},
    };
    // Magnitudes are compared here, so opposite vectors may give 180 or -180; the two checks after
    // the loop pin the sign for positive turns. The zero vectors in the table have no direction
    // and must give 0.
    for (const Case& c : cases)
        EXPECT_NEAR(std::abs(Helper::AngleBetween(c.from, c.to)), std::abs(c.expected), 1e-3)
            << c.expected;
    EXPECT_NEAR(Helper::AngleBetween(Yaw(170), Yaw(190)), 20, 1e-3);
    EXPECT_NEAR(Helper::AngleBetween(Vec3{0, 0, 1}, Vec3{1, 0, 0}), 90, 1e-3);
}

TEST(Helper, PitchAndYawDifferenceToAnObject) {
    World world;
    Transform& t = world.CreateObject("Target")->transform();
    t.SetEulerAngles({10, 350, 0});
    Vec2 d = Helper::AngleBetween(Yaw(20), t);
    EXPECT_NEAR(d.x, 10, 1e-3);
    // The yaw difference takes the short way round: 350 - 20 = 330, which is the same turn as -30.
    EXPECT_NEAR(d.y, -30, 1e-3);
}

// Whole turns come off before the limits apply: 370 becomes 10 and -400 becomes -40, both within
// range, while 200 has no whole turn to lose and is cut to 60.
TEST(Helper, ClampAngle) {
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {370, -60, 60, 10},
        {-400, -90, 90, -40},
        {200, -60, 60, 60},
        {720, -400, 400, 360},  // whole turns come off only while above 360
        {1e9f, -720, 720, std::fmod(1e9f, 360.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Helper::ClampAngle(c.angle, c.min, c.max), c.expected, 1e-3) << c.angle;
    // An infinite angle must not hang the loop.
    EXPECT_TRUE(std::isnan(Helper::ClampAngle(INFINITY, -60, 60)));
}

TEST(Helper, ArrivalTests) {
    // The axes are judged one by one: 0.09 on two axes is a distance of about 0.127, yet it
    // passes, while 0.1 on a single axis fails.
    EXPECT_TRUE(Helper::ReachedPositionAndRotation({0, 0, 0}, {0.09f, -0.09f, 0}));
    EXPECT_FALSE(Helper::ReachedPositionAndRotation({0, 0, 0}, {0, 0.1f, 0}));
    // With rotations given, the position tolerance is wider: 0.19 on one axis still counts as
    // reached.
    EXPECT_TRUE(Helper::ReachedPositionAndRotation({0, 0, 0}, {0.19f, 0, 0}, {0, 359.9f, 0},
                                                   {0, 359.85f, 0}));
    // Raw Euler values: 359.9 and 0.1 are 359.8 apart.
    EXPECT_FALSE(
        Helper::ReachedPositionAndRotation({0, 0, 0}, {0, 0, 0}, {0, 359.9f, 0}, {0, 0.1f, 0}));

    Vec3 p{1, 2, 3}, a{10, 20, 30};
    // On success the accurate form also writes the target into p and a. On failure, as with the
    // 0.02 offset below, it must leave both untouched.
    EXPECT_TRUE(
        Helper::ReachedPositionAndRotationAccurate(p, {1.005f, 2, 2.995f}, a, {10.5f, 19.5f, 30}));
    EXPECT_EQ(p, Vec3(1.005f, 2, 2.995f));
    EXPECT_EQ(a, Vec3(10.5f, 19.5f, 30));
    Vec3 q{1, 2, 3}, b{10, 20, 30};
    EXPECT_FALSE(Helper::ReachedPositionAndRotationAccurate(q, {1.02f, 2, 3}, b, {10, 20, 30}));
    EXPECT_EQ(q, Vec3(1, 2, 3));
    EXPECT_EQ(b, Vec3(10, 20, 30));
    EXPECT_EQ(Helper::MoveObjInNewPosition({0, 0, 0}, {10, -10, 4}, 0.5f), Vec3(5, -5, 2));
    // A factor above 1 is held at 1; otherwise 3.0 would overshoot to (30, -30, 12).
    EXPECT_EQ(Helper::MoveObjInNewPosition({0, 0, 0}, {10, -10, 4}, 3.0f), Vec3(10, -10, 4));
}

TEST(Helper, RandomIndexNeverRepeatsAndIdsUseTheAlphabet) {
    // A fixed seed keeps the draws the same from run to run.
    World world({.seed = 7});
    int index = 0;
    // With one entry there is nothing else to pick, so this is the one count for which the index
    // may repeat.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Helper::GetRandomIndex(index, 1), 0);
    for (int empty : {0, -3}) {
        EXPECT_EQ(Helper::GetRandomIndex(index, empty), -1) << "no index into nothing";
        EXPECT_EQ(index, 0) << "the previous index is kept";
    }
    // The index carries over from one count to the next, and as the counts rise it is still a
    // valid previous index for the larger one.
    for (int count : {2, 3, 5}) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            int previous = index;
            int r = Helper::GetRandomIndex(index, count);
            EXPECT_NE(r, previous);
            EXPECT_EQ(r, index);
            EXPECT_GE(r, 0);
            EXPECT_LT(r, count);
            seen.insert(r);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), count);
    }
    std::string id = Helper::GeneratePickUpId();
    EXPECT_EQ(id.size(), 20u);
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_NE(id, Helper::GeneratePickUpId());
}

TEST(Helper, LayerMaskAndLayerChanges) {
    Layers::Reset();
    Layers::Set(10, "Grass");
    Layers::Set(11, "Head");
    Layers::Set(12, "Character");
    Layers::Set(9, "Enemy");
    // The names registered above decide which bits are cleared: 10, 11 and 12 are left out of the
    // mask, while layer 0 and the Enemy layer stay in.
    int mask = Helper::layerMask();
    EXPECT_EQ(mask & (1 << 11), 0);
    EXPECT_EQ(mask & (1 << 10), 0);
    EXPECT_EQ(mask & (1 << 12), 0);
    EXPECT_NE(mask & 1, 0);
    EXPECT_NE(mask & (1 << 9), 0);

    World world;
    GameObject* root = world.CreateObject("Root");
    GameObject* kept = world.CreateObject("Kept", &root->transform());
    GameObject* below = world.CreateObject("Below", &kept->transform());
    GameObject* other = world.CreateObject("Other", &root->transform());
    root->SetLayer(12);  // a tree whose root is on "Character" already still changes below
    kept->SetLayer(11);
    below->SetLayer(9);
    Helper::ChangeLayersRecursively(root->transform(), "Character");
    EXPECT_EQ(root->layer(), 12);
    EXPECT_EQ(other->layer(), 12);
    EXPECT_EQ(kept->layer(), 11);  // layer 11 ("Head") keeps its subtree as it is
    EXPECT_EQ(below->layer(), 9);
    // The exemption of the Head subtree depends on the target layer: for "Enemy" all four objects
    // change, including Kept.
    Helper::ChangeLayersRecursively(root->transform(), "Enemy");
    for (GameObject* go : {root, kept, below, other}) EXPECT_EQ(go->layer(), 9);
    Layers::Reset();
}

TEST(Helper, NearPointsAreTheNearPlaneCornersAtTheGivenPosition) {
    World world;
    GameObject* go = world.CreateObject("Camera");
    go->transform().SetEulerAngles({0, 90, 0});  // looking along +X; right is -Z
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 90;
    cam->nearClipPlane = 0.5f;
    cam->SetAspect(2);
    // The camera itself stays at the origin, so the corners come out right only if they are
    // measured from this argument.
    const Vec3 pos{10, 1, 0};
    Helper::ClipPlanePoints p = Helper::NearPoints(pos, *cam);
    // h = 0.5 * tan(45) = 0.5, w = 2 * h = 1; forward +X, right -Z, up +Y.
    const Vec3 expected[] = {
        {10.5f, 1.5f, -1}, {10.5f, 1.5f, 1}, {10.5f, 0.5f, -1}, {10.5f, 0.5f, 1}};
    // For example, the upper right corner is pos + 0.5 forward + 1 right + 0.5 up = (10.5, 1.5,
    // -1).
    const Vec3 got[] = {p.UpperRight, p.UpperLeft, p.LowerRight, p.LowerLeft};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], expected[i][k], 1e-4) << i << "," << k;
}

}  // namespace
}  // namespace sortie
