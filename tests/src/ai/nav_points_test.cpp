// Generated points: a direction that leads onto the mesh gives a point at the origin's height;
// one that leaves it tries twice more (at half the distance, or in a random direction) and then
// gives up; a zero direction never yields a point of NaN. And the strafing bool of each angle.
#include <cmath>

#include "src/ai/nav_points.h"
#include "src/ai/strafing.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

TEST_F(EnemyTest, PointsOnTheMeshTakeAtMostThreeAttempts) {
    struct Case {
        const char* name;
        Vec3 direction;
        float distance;
        bool random;
        bool found;
        int attempts;
    } cases[] = {
        {"on the mesh at once", {1, 0, 0}, 10, false, true, 1},
        {"found at a quarter of the distance", {1, 0, 0}, 100, false, true, 3},
        {"off the mesh three times", {1, 0, 0}, 400, false, false, 3},
        {"zero direction, halving", {0, 0, 0}, 10, false, false, 3},
        {"zero direction, then random ones", {0, 0, 0}, 10, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.random().Seed(7);
        int attempts = 0;
        Transform* p = AIHelper::GeneratePointOnNavMesh(world, {0, 0.5f, 0}, c.direction, c.distance, attempts, c.random);
        EXPECT_EQ(p != nullptr, c.found);
        if (p) {
            EXPECT_EQ(p->gameObject().name(), "Point to check");
            EXPECT_FLOAT_EQ(p->position().y, 0.5f) << "the origin's height";
            EXPECT_TRUE(std::isfinite(p->position().x) && std::isfinite(p->position().z));
            world.DestroyImmediate(&p->gameObject());
        }
        if (!c.random) {
            EXPECT_EQ(attempts, c.attempts);
        }
        EXPECT_LE(attempts, AIHelper::kPointAttempts);
    }
}

TEST(Strafing, EachAngleSetsOneOfTheEightBools) {
    const std::pair<float, const char*> cases[] = {
        {0, "Forward"},         {23, "Forward"},        {23.5f, "ForwardRight"}, {68, "ForwardRight"},
        {90, "Right"},          {113, "Right"},         {150, "BackwardRight"},  {158.5f, "Backward"},
        {180, "Backward"},      {-23, "ForwardLeft"},   {-23.5f, "ForwardLeft"}, {-68, "Left"},
        {-113, "BackwardLeft"}, {-158, "Backward"},     {-180, "Backward"},
    };
    for (auto [angle, expected] : cases) EXPECT_STREQ(AIHelper::StrafeBool(angle), expected) << angle;
}

}  // namespace
}  // namespace sortie::test
