/*
 * Builds small worlds of colliders and checks which of them end up as triangles in the navigation
 * input. The first test takes the whole route, from colliders through CollectStaticGeometry and
 * BakeNavMesh to a path on the finished mesh. The others look at the collected geometry of a mesh
 * collider and of an empty world.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_collect.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "nav_test_util.h"

namespace sortie {
namespace {

constexpr int kLevelLayer = 8;

// The position is the box's centre. The collider is returned so a caller can alter it or reach its
// object to add a body.
BoxCollider* Box(World& w, const Vec3& at, const Vec3& size, int layer = kLevelLayer) {
    GameObject* go = w.CreateObject("Box");
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

TEST(NavCollect, TakesStaticSolidCollidersOnWalkableLayers) {
    World w;
    Box(w, {0, -0.5f, 0}, {20, 1, 20});  // floor
    Box(w, {0, 1, 0}, {0.4f, 2, 12});    // wall
    Box(w, {5, 1, 5}, {1, 2, 1})->isTrigger = true;
    Box(w, {-5, 1, 5}, {1, 2, 1})->gameObject().AddComponent<Rigidbody>();
    Box(w, {5, 1, -5}, {1, 2, 1}, 0);  // another layer
    Box(w, {-5, 1, -5}, {1, 2, 1})->SetEnabled(false);
    GameObject* ball = w.CreateObject("Ball");
    ball->SetLayer(kLevelLayer);
    ball->transform().SetPosition({8, 0.5f, 8});
    ball->AddComponent<SphereCollider>();
    GameObject* post = w.CreateObject("Post");
    post->SetLayer(kLevelLayer);
    post->transform().SetPosition({-8, 1, 0});
    // Direction 2 lays the capsule along z, so it reaches z -1. Left upright it would reach only
    // its radius, -0.5, which the check further down would catch.
    post->AddComponent<CapsuleCollider>()->direction = 2;

    const NavInputGeometry g = CollectStaticGeometry(w, 1 << kLevelLayer);
    EXPECT_EQ(g.Validate(), "");
    // Two boxes, a sphere and a capsule; nothing of the trigger, the body, the other layer or
    // the disabled box.
    Vec3 lo, hi;
    // The floor is 20 m wide around 0, giving -10, and the wall is centred at y 1 with a height of
    // 2, giving a top of 2.
    g.Bounds(lo, hi);
    EXPECT_NEAR(lo.x, -10, 1e-4f);
    EXPECT_NEAR(hi.y, 2, 1e-4f);
    for (const Vec3& v : g.vertices) {
        // The four excluded boxes stand at x and z of plus or minus 5 and are 1 m wide, so taking
        // absolute values lets one test cover all of them.
        const bool inExcludedBox = std::abs(std::abs(v.x) - 5) < 0.51f &&
                                   std::abs(std::abs(v.z) - 5) < 0.51f && v.y > 0.01f;
        EXPECT_FALSE(inExcludedBox) << v.x << " " << v.y << " " << v.z;
    }
    // The capsule lies along z: 2 m long, 0.5 m radius.
    float capsuleMinZ = 0;
    for (const Vec3& v : g.vertices)
        if (std::abs(v.x + 8) < 0.6f && v.y > 0.01f) capsuleMinZ = std::min(capsuleMinZ, v.z);
    EXPECT_NEAR(capsuleMinZ, -1, 0.01f);

    NavBakeResult r = BakeNavMesh(g, navtest::SmallSettings());
    ASSERT_TRUE(r.ok()) << r.error;
    auto mesh = NavMesh::Create(r.data, nullptr);
    const NavPath path = mesh->CalculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // A straight line would be 10 m. Passing a wall end at about z 6.5 costs roughly 2 * sqrt(25 +
    // 42) = 16.4 m.
    EXPECT_GT(path.Length(), 14.0f);  // around the wall
}

TEST(NavCollect, MeshCollidersBringTheirTriangles) {
    World w;
    auto mesh = std::make_shared<MeshData>();
    mesh->positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    GameObject* go = w.CreateObject("Ground");
    go->SetLayer(kLevelLayer);
    go->transform().SetPosition({100, 0, 0});
    go->AddComponent<MeshCollider>()->SetMesh(mesh);
    // A mask of -1 has every bit set and so accepts all layers.
    const NavInputGeometry g = CollectStaticGeometry(w, -1);
    ASSERT_EQ(g.triangleCount(), 2u);
    // Vertices arrive in world space: local x -5 plus the object's 100 is 95.
    EXPECT_NEAR(g.vertices[0].x, 95, 1e-4f);
    NavBakeResult r = BakeNavMesh(g, navtest::SmallSettings());
    EXPECT_TRUE(r.ok()) << r.error;
}

TEST(NavCollect, EmptyWorldGivesNoGeometry) {
    World w;
    // Collecting nothing is no error at this stage; the bake is what reports it.
    EXPECT_TRUE(CollectStaticGeometry(w, -1).empty());
}

}  // namespace
}  // namespace sortie
