// Ray, segment, sphere-cast and overlap queries: masks, triggers, start inside, bad input.
#include <cmath>

#include "engine/core/log.h"
#include "physics_fixture.h"

namespace sortie::test {
namespace {

// Puts three targets in a row along +z, each in its own layer (0, 8 and 9), so a mask can pick out
// any one of them. Their creation order (Wall, Zone, Ball) differs from their order along the ray
// (Zone, Wall, Ball), which lets the tests tell sorting by distance from sorting by creation.
class PhysicsQueries : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        wall = Box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 1), 0);    // front face at z = 9.5
        trigger = Box("Zone", Vec3(0, 0, 5), Vec3(4, 4, 1), 8);  // front face at z = 4.5
        trigger->isTrigger = true;
        ball = Sphere("Ball", Vec3(0, 0, 20), 1, 9);  // front at z = 19
        physics().SyncTransforms();
    }
    BoxCollider* wall = nullptr;
    BoxCollider* trigger = nullptr;
    SphereCollider* ball = nullptr;
};

// One row of the raycast table. The distance is compared just for rows that expect a hit.
struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // object name, or "" for no hit
    float distance;
};

TEST_F(PhysicsQueries, RaycastTable) {
    const auto Use = QueryTriggerInteraction::UseGlobal;
    const auto Ignore = QueryTriggerInteraction::Ignore;
    // The distances follow from the faces set up above. From z = 10 inside the wall, the ball's
    // front at 19 is 9 away; from z = 5 inside the trigger, the wall's front at 9.5 is 4.5 away.
    // Going backwards from z = 20, the ray meets the wall's back face at 10.5, which is 9.5 away.
    // The direction (0, 0, 7) still gives 9.5, so distance is in world units and not in multiples
    // of the direction's length.
    const RayCase cases[] = {
        {"triggers hit by default", {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, Use, "Zone", 4.5f},
        {"triggers ignored", {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, Ignore, "Wall", 9.5f},
        {"mask skips the trigger layer", {0, 0, 0}, {0, 0, 1}, 100, ~(1 << 8), Use, "Wall", 9.5f},
        {"mask of one layer", {0, 0, 0}, {0, 0, 1}, 100, 1 << 9, Use, "Ball", 19.0f},
        {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, kAllLayers, Use, "", 0},
        {"zero length", {0, 0, 0}, {0, 0, 1}, 0.0f, kAllLayers, Use, "", 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, kAllLayers, Use, "", 0},
        {"direction not unit", {0, 0, 0}, {0, 0, 7}, 100, kAllLayers, Ignore, "Wall", 9.5f},
        {"start inside the wall skips it",
         {0, 0, 10},
         {0, 0, 1},
         100,
         kAllLayers,
         Use,
         "Ball",
         9.0f},
        {"start inside the trigger skips it",
         {0, 0, 5},
         {0, 0, 1},
         100,
         kAllLayers,
         Use,
         "Wall",
         4.5f},
        {"start inside the ball, nothing behind",
         {0, 0, 20},
         {0, 0, 1},
         100,
         kAllLayers,
         Use,
         "",
         0},
        {"backwards from inside the ball",
         {0, 0, 20},
         {0, 0, -1},
         100,
         kAllLayers,
         Ignore,
         "Wall",
         9.5f},
        {"miss to the side", {10, 0, 0}, {0, 0, 1}, 100, kAllLayers, Use, "", 0},
        {"infinite distance", {0, 0, 0}, {0, 0, 1}, kInfinity, 1 << 9, Use, "Ball", 19.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got =
            Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // Made a std::string so that the text is compared and not the pointers.
        EXPECT_EQ(got, std::string(c.expected) != "");
        // Rows without a hit must stop here: one of them has a zero direction, which cannot be
        // normalized below.
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)),
                    0, 1e-3f);
    }
}

// The first cast passes no trigger argument and so follows the config, which now leaves triggers
// out. The second asks for Collide, which overrides the config and finds the zone in front of the
// wall.
TEST_F(PhysicsQueries, GlobalTriggerRuleAppliesToUseGlobal) {
    PhysicsConfig config = physics().config();
    config.queriesHitTriggers = false;
    physics().SetConfig(config);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), vec3::forward, hit, 100, kAllLayers));
    EXPECT_EQ(hit.collider, wall);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), vec3::forward, hit, 100, kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, trigger);
}

// The ray travels toward +z, so the face it meets has a normal of -1 in z. The wall has no
// rigidbody, so the hit's transform is the collider's own; with a body it is the body's, as
// HitOnBodyReportsTheBodysObject shows.
TEST_F(PhysicsQueries, HitNormalFacesTheRay) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), vec3::forward, hit, 100, kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &wall->transform());
}

// Layer 2 is absent from kDefaultRaycastLayers, so moving the wall there lets the ray pass on to
// the ball. Triggers are ignored because the zone would otherwise be the first hit.
TEST_F(PhysicsQueries, DefaultMaskSkipsIgnoreRaycastLayer) {
    wall->gameObject().SetLayer(2);
    physics().SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), vec3::forward, hit, 100, kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, ball);
}

TEST_F(PhysicsQueries, RaycastAllIsSortedAndOnePerCollider) {
    // Starting at z = -5 puts the ball's front at 19 + 5 = 24. The zone comes before the wall
    // although it was created later, so the order is by distance.
    const auto hits = Physics::RaycastAll(Vec3(0, 0, -5), vec3::forward, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, wall);
    EXPECT_EQ(hits[2].collider, ball);
    EXPECT_NEAR(hits[2].distance, 24, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, -5), vec3::forward, 100, kAllLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              2u);
}

TEST_F(PhysicsQueries, LinecastStopsAtTheEnd) {
    RaycastHit hit;
    // The segment ends at z = 4, short of the zone's front face at 4.5. The next one ends at 12,
    // beyond the wall's front face at 9.5.
    EXPECT_FALSE(Physics::Linecast(Vec3(0, 0, 0), Vec3(0, 0, 4), hit));
    EXPECT_TRUE(Physics::Linecast(Vec3(0, 0, 0), Vec3(0, 0, 12), hit, kAllLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_FALSE(Physics::Linecast(Vec3(1, 1, 1), Vec3(1, 1, 1), hit));  // zero length
}

// The collider sits on a child and the body on its parent. The hit keeps the child's collider, but
// its transform and gameObject are those of the body's object.
TEST_F(PhysicsQueries, HitOnBodyReportsTheBodysObject) {
    GameObject* root = world.CreateObject("Crate");
    root->transform().SetPosition(Vec3(0, 0, 30));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* part = world.CreateObject("Lid", &root->transform());
    part->transform().SetLocalPosition(Vec3(0, 0, 0));
    auto* box = part->AddComponent<BoxCollider>();
    physics().SyncTransforms();
    RaycastHit hit;
    // Mask 1 is layer 0, which the wall shares, but the wall lies behind the start at z = 25. The
    // box keeps its default size, and its front face is at 29.5, hence the distance of 4.5.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 25), vec3::forward, hit, 100, 1));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, &root->transform());
    EXPECT_EQ(hit.gameObject(), root);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// The distance is how far the sphere's centre travels, not how far away the surface is: with
// radius 0.5 the centre stops at z = 9 while the contact point is at 9.5.
TEST_F(PhysicsQueries, SphereCastReportsTheFirstSurfaceAndSkipsStartOverlaps) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 0, 0), 0.5f, vec3::forward, hit, 100, kAllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-2f);
    // Starting in the wall: the wall is not reported, the ball behind it is.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 0, 10), 0.5f, vec3::forward, hit, 100, kAllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, ball);
}

// One row of the overlap table. The names in expected must be in creation order, since the lists
// are compared element by element.
struct OverlapCase {
    const char* name;
    Vec3 center;
    float radius;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<const char*> expected;
};

TEST_F(PhysicsQueries, OverlapSphereTable) {
    const auto Use = QueryTriggerInteraction::UseGlobal;
    // A sphere at z = 7.5 with radius 3.2 spans 4.3 to 10.7. The nearest faces of the zone (5.5)
    // and the wall (9.5) are both 2 away, so it touches both. At z = 12 with radius 9 it spans 3
    // to 21 and takes in the ball too. A radius of 0 finds nothing, even at the centre of the
    // zone.
    const OverlapCase cases[] = {
        {"nothing", {0, 0, 0}, 1, kAllLayers, Use, {}},
        {"inside the trigger", {0, 0, 5}, 0.1f, kAllLayers, Use, {"Zone"}},
        {"trigger ignored", {0, 0, 5}, 0.1f, kAllLayers, QueryTriggerInteraction::Ignore, {}},
        {"touching two", {0, 0, 7.5f}, 3.2f, kAllLayers, Use, {"Wall", "Zone"}},
        {"mask", {0, 0, 7.5f}, 3.2f, 1 << 8, Use, {"Zone"}},
        {"mask 0", {0, 0, 7.5f}, 3.2f, 0, Use, {}},
        {"zero radius", {0, 0, 5}, 0, kAllLayers, Use, {}},
        {"big enough for all", {0, 0, 12}, 9, kAllLayers, Use, {"Wall", "Zone", "Ball"}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers);
        std::vector<std::string> names;
        for (Collider* f : found) names.push_back(f->gameObject().name());
        // Creation order: Wall, Zone, Ball.
        EXPECT_EQ(names, std::vector<std::string>(c.expected.begin(), c.expected.end()));
    }
    // With the default arguments a trigger counts as an overlap, as the zone is what this sphere
    // touches.
    EXPECT_TRUE(Physics::CheckSphere(Vec3(0, 0, 5), 0.1f));
    EXPECT_FALSE(Physics::CheckSphere(Vec3(0, 0, 0), 1.0f));
}

TEST_F(PhysicsQueries, OverlapBoxHonoursOrientation) {
    // A long thin box from the origin toward +z reaches the trigger only when not turned.
    const Vec3 half(0.1f, 0.1f, 3.0f);
    // The half length of 3 around z = 2 reaches z = 5, inside the zone, which begins at 4.5.
    // Turned by 90 degrees about y, the long side lies along x and the box reaches just z = 2.1.
    EXPECT_EQ(Physics::OverlapBox(Vec3(0, 0, 2), half).size(), 1u);
    const Quat turned = mathx::Euler(0, 90, 0);
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0, 0, 2), half, turned).empty());
}

// Each bad call runs three times, yet one warning per kind of query is expected. The two Raycast
// calls, one with a bad direction and one with a bad origin, share a single warning.
TEST_F(PhysicsQueries, BadInputHitsNothingAndWarnsOnce) {
    LogCapture log;
    const float nan = std::nanf("");
    RaycastHit hit;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(nan, 0, 1), hit));
        EXPECT_FALSE(Physics::Raycast(Vec3(nan), vec3::forward, hit));
        EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0, 5), nan).empty());
        EXPECT_FALSE(Physics::SphereCast(Vec3(0), nan, vec3::forward, hit));
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "Raycast"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "OverlapSphere"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "SphereCast"), 1);
}

TEST_F(PhysicsQueries, QueriesFollowMovesAfterTheStep) {
    wall->transform().SetPosition(Vec3(0, 0, 15));
    // A step is enough to bring the moved wall to the queries, without a call to SyncTransforms.
    // The front face is then at 15 - 0.5 = 14.5.
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), vec3::forward, hit, 100, 1));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    // Disabled colliders are gone from queries at once.
    wall->SetEnabled(false);
    // No sync or step comes between disabling and this cast. Mask 1 limits the cast to layer 0,
    // where the wall was the one collider, so nothing is left to hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), vec3::forward, hit, 100, 1));
    EXPECT_EQ(wall->bounds().size(), Vec3(0));
}

TEST_F(PhysicsQueries, BoundsFollowScaleAndContainPoints) {
    wall->transform().SetLocalScale(Vec3(2, 1, 1));
    // Read before any sync, so bounds() must work from the current transform: a width of 4 scaled
    // by 2 gives 8.
    const Bounds b = wall->bounds();
    EXPECT_NEAR(b.size().x, 8, 1e-3f);
    EXPECT_NEAR(b.center.z, 10, 1e-3f);
    EXPECT_TRUE(b.Contains(Vec3(3.9f, 0, 10)));
    EXPECT_FALSE(b.Contains(Vec3(0, 0, 11)));
    // Scale reaches the query shape at the next sync.
    physics().SyncTransforms();
    // x = 3.5 is outside the unscaled half width of 2 but inside the scaled one of 4, so a hit
    // shows that the new scale arrived.
    EXPECT_TRUE(Physics::Raycast(Vec3(3.5f, 0, 0), vec3::forward, 100, 1));
}

TEST_F(PhysicsQueries, MeshColliderHitsTrianglesAndSkipsEmptyMesh) {
    auto mesh = std::make_shared<MeshData>();
    mesh->positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles form a square, wound so that their normals point to +y, toward the ray coming
    // from above.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    GameObject* go = world.CreateObject("Ground");
    go->transform().SetPosition(Vec3(0, -3, 0));
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetMesh(mesh);
    physics().SyncTransforms();
    RaycastHit hit;
    // The point (1, 1) lies on the diagonal that the two triangles share, so either may be
    // reported. That is why the index is merely checked to be zero or more.
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 0, 1), vec3::down, hit, 10));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 3, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);

    LogCapture log;
    GameObject* empty = world.CreateObject("EmptyMesh");
    auto* ec = empty->AddComponent<MeshCollider>();
    ec->SetMesh(std::make_shared<MeshData>());
    // Two steps, so that a warning repeated on each step would be counted twice.
    Step(2);
    int warnings = 0;
    // Selects messages by the object's name in context; each comparison adds 0 or 1.
    for (const LogMessage& m : log.messages()) warnings += m.context == "EmptyMesh";
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace sortie::test
