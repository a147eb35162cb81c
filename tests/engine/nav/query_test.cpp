#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/nav_mesh.h"
#include "nav_test_util.h"

namespace sortie {
namespace {

class NavQuery : public ::testing::Test {
protected:
    std::unique_ptr<NavMesh> mesh = navtest::FloorWithWallMesh();
};

TEST_F(NavQuery, SampleFindsAPointWithinTheRadiusAndNoneBeyond) {
    // The floor's walkable edge is at x = -9.5 (a radius in from -10).
    const Vec3 off(-13, 0, 0);
    const NavMeshHit near = mesh->SamplePosition(off, 4.0f);
    ASSERT_TRUE(near.hit);
    EXPECT_NEAR(near.position.x, -9.5f, 0.25f);
    EXPECT_NEAR(near.position.z, 0.0f, 0.25f);
    EXPECT_NEAR(near.distance, glm::distance(off, near.position), 1e-4f);
    EXPECT_LE(near.distance, 4.0f);
    EXPECT_FALSE(mesh->SamplePosition(off, 3.0f).hit);
    // Above the floor: the nearest point is straight below.
    const NavMeshHit above = mesh->SamplePosition({5, 1.5f, 5}, 2.0f);
    ASSERT_TRUE(above.hit);
    EXPECT_NEAR(above.position.y, 0.0f, 0.2f);
    // The large radius the game uses finds the mesh from far away.
    EXPECT_TRUE(mesh->SamplePosition({300, 40, -200}, 1000.0f).hit);
}

TEST_F(NavQuery, SampleRejectsBadInput) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    EXPECT_FALSE(mesh->SamplePosition({nan, 0, 0}, 5).hit);
    EXPECT_FALSE(mesh->SamplePosition({0, inf, 0}, 5).hit);
    EXPECT_FALSE(mesh->SamplePosition({5, 0, 5}, nan).hit);
    EXPECT_FALSE(mesh->SamplePosition({5, 0, 5}, -1).hit);
    EXPECT_TRUE(mesh->SamplePosition({5, 0, 5}, inf).hit);
}

TEST_F(NavQuery, PathGoesAroundTheWall) {
    const Vec3 from(-5, 0, 0), to(5, 0, 0);
    const NavPath path = mesh->CalculatePath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::distance(path.corners.front(), from), 0, 0.2f);
    EXPECT_NEAR(glm::distance(path.corners.back(), to), 0, 0.2f);
    // Around an end of the wall (|z| >= 6 + radius) rather than through it.
    bool aroundEnd = false;
    for (const Vec3& c : path.corners) aroundEnd |= std::abs(c.z) >= 6.3f;
    EXPECT_TRUE(aroundEnd);
    EXPECT_GT(path.Length(), 2 * std::sqrt(5.0f * 5 + 6.5f * 6.5f) - 0.5f);
}

TEST_F(NavQuery, PathToAnIslandIsPartialAndEndsNearest) {
    const NavPath path = mesh->CalculatePath({-5, 0, 0}, {0, 0, 16});
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().z, 9.5f, 0.3f);  // the floor's edge facing the island
}

TEST_F(NavQuery, PathWithAnEndOffTheMeshIsInvalid) {
    EXPECT_EQ(mesh->CalculatePath({-5, 0, 0}, {-30, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_EQ(mesh->CalculatePath({-5, 0, 0}, {std::nanf(""), 0, 0}).status,
              NavPathStatus::Invalid);
    EXPECT_TRUE(mesh->CalculatePath({-5, 0, 0}, {-30, 0, 0}).corners.empty());
}

TEST_F(NavQuery, RaycastStopsAtTheWallAndPassesBesideIt) {
    const NavRaycastHit blocked = mesh->Raycast({-5, 0, 0}, {5, 0, 0});
    ASSERT_TRUE(blocked.hit);
    EXPECT_NEAR(blocked.position.x, -0.7f, 0.25f);  // wall face at -0.2, less the radius
    EXPECT_LT(blocked.normal.x, -0.9f);
    EXPECT_NEAR(blocked.distance, blocked.position.x + 5, 0.01f);

    const NavRaycastHit clear = mesh->Raycast({-5, 0, 8}, {5, 0, 8});
    EXPECT_FALSE(clear.hit);
    EXPECT_NEAR(clear.position.x, 5, 0.01f);
    EXPECT_NEAR(clear.distance, 10, 0.01f);

    EXPECT_TRUE(mesh->Raycast({-40, 0, 0}, {5, 0, 0}).hit);  // start off the mesh
}

}  // namespace
}  // namespace sortie
