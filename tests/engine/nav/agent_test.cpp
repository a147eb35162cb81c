/*
 * Runs navigation agents on a small floor split by a wall, stepping a whole world at a fixed rate.
 * Agents are placed on the mesh when they are added, take a destination, get their path during the
 * next world frame and then steer along it while the navigation system moves them as a crowd. The
 * tests cover arrival, stopping, avoidance, moves made by the object's owner, bad input, and what
 * happens to agents when the mesh is missing or rebuilt. Most compare positions on the ground
 * plane with some slack, because steering does not land on exact points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_debug_lines.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/nav_types.h"
#include "nav_test_util.h"

namespace sortie {
namespace {

// The loops below count 60 frames to a second, which holds just for this step.
constexpr float kDt = 1.0f / 60.0f;

class NavAgentTest : public ::testing::Test {
protected:
    // The mesh has to be in place before agents are spawned, or they would start out unplaced.
    NavAgentTest() { nav.SetMesh(navtest::FloorWithWallMesh()); }

    // The position is set before the component is added, because adding it places the agent on the
    // mesh at the object's current position.
    NavMeshAgent* Spawn(const Vec3& at, const char* name = "Agent") {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    void Run(float seconds) {
        // Rounding matters: 0.1 s is 6 frames, but the float quotient can fall just below 6, and
        // plain truncation would then run 5.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) world.Frame(kDt);
    }
    // Runs until `done` or the time runs out; true when done.
    template <class F>
    bool RunUntil(float seconds, F done) {
        // The condition is tested after a frame, so a fresh request gets its path before `done`
        // looks at it.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) {
            world.Frame(kDt);
            if (done()) return true;
        }
        return false;
    }

    World world;
    // Taken from `world`, so it must be declared after it: members are initialised in order of
    // declaration.
    NavSystem& nav = world.System<NavSystem>();
};

// Leaves out height, as an agent is snapped to the mesh surface and may sit slightly above or
// below the test's y of 0.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

TEST_F(NavAgentTest, ReachesADestinationAroundTheWallAndStops) {
    NavMeshAgent* a = Spawn({-5, 0, 0});
    a->stoppingDistance = 0.5f;
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    // SetDestination just files the request. The path is worked out in the next world frame, which
    // clears the pending flag.
    EXPECT_TRUE(a->pathPending());
    world.Frame(kDt);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    // Passing the wall's end near (0, 6) takes two legs of about 7.8 m, some 15.6 m in all, so 14
    // tells the detour from the straight line.
    EXPECT_GT(a->remainingDistance(), 14.0f);  // around the wall, not the 10 m straight line

    float maxAbsZ = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        world.Frame(kDt);
        const Vec3 p = a->transform().position();
        maxAbsZ = std::max(maxAbsZ, std::abs(p.z));
        // Never inside the wall (x within its half thickness plus the radius, |z| < 6).
        if (std::abs(p.z) < 6.0f) {
            EXPECT_GT(std::abs(p.x), 0.5f) << p.x << ", " << p.z;
        }
    }
    // Going beyond the wall's end proves that the agent walked around it.
    EXPECT_GT(maxAbsZ, 6.0f);
    const Vec3 end = a->transform().position();
    // The agent halts at its stopping distance, not on the point itself, and 0.05 is slack for
    // braking.
    EXPECT_LE(Flat(end, {5, 0, 0}), 0.5f + 0.05f);
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
    EXPECT_LE(a->remainingDistance(), 0.5f + 0.05f);
    EXPECT_NEAR(glm::distance(a->destination(), Vec3(5, 0, 0)), 0, 0.2f);
}

TEST_F(NavAgentTest, SettingTheSameDestinationEveryFrameKeepsThePath) {
    NavMeshAgent* a = Spawn({-5, 0, 0});
    a->stoppingDistance = 0.5f;
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    // This frame uses up the first, real path request, so that the loop counts just the requests
    // caused by repeating the destination.
    world.Frame(kDt);
    int pendingFrames = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        ASSERT_TRUE(a->SetDestination({5, 0, 0}));  // as a chasing enemy does
        // Read between the call and the frame, where a new plan would show as pending. Planning
        // again each frame would keep restarting the path.
        pendingFrames += a->pathPending();
        world.Frame(kDt);
    }
    EXPECT_EQ(pendingFrames, 0);
    EXPECT_LE(Flat(a->transform().position(), {5, 0, 0}), 0.55f);
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
}

TEST_F(NavAgentTest, TurnsAlongItsPath) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    a->angularSpeed = 720;
    ASSERT_TRUE(a->SetDestination({5, 0, -8}));
    Run(1.0f);
    // Walking towards +x: the forward axis turns from +z to +x.
    EXPECT_GT(a->transform().forward().x, 0.9f);
    // From here the agent still walks towards +x but must leave the rotation to its owner, so the
    // object keeps facing +z as set below.
    a->updateRotation = false;
    a->transform().SetRotation(QuatIdentity());
    Run(0.5f);
    EXPECT_NEAR(a->transform().forward().z, 1.0f, 1e-4f);
}

TEST_F(NavAgentTest, DestinationOffTheMeshGoesToTheNearestPoint) {
    NavMeshAgent* a = Spawn({-5, 0, -3});
    ASSERT_TRUE(a->SetDestination({-12.5f, 0, -3}));  // 3 m past the walkable edge at -9.5
    EXPECT_NEAR(a->destination().x, -9.5f, 0.25f);
    // hasPath is checked as well because remainingDistance also reads 0 when there is no path.
    ASSERT_TRUE(RunUntil(6, [&] { return a->remainingDistance() <= 0.05f && a->hasPath(); }));
    EXPECT_NEAR(a->transform().position().x, -9.5f, 0.3f);
    EXPECT_NEAR(a->transform().position().z, -3.0f, 0.3f);
}

TEST_F(NavAgentTest, DestinationOnAnIslandEndsOnTheEdgeFacingIt) {
    NavMeshAgent* a = Spawn({-5, 0, 3});
    // The island cannot be reached, yet the request is accepted and leads to a partial path.
    ASSERT_TRUE(a->SetDestination({0, 0, 16}));
    Run(8);
    // Detour's partial path ends on the reachable polygon its search got closest with.
    EXPECT_NEAR(a->transform().position().z, 9.5f, 0.4f);
    EXPECT_LT(std::abs(a->transform().position().x), 4.0f);
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
    // The distance is measured to the end of the partial path. Measured to the island at z = 16 it
    // would still be over 6 m.
    EXPECT_LT(a->remainingDistance(), 0.1f);
}

TEST_F(NavAgentTest, StopsAndResumes) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    ASSERT_TRUE(a->SetDestination({5, 0, -8}));
    Run(1);
    // Stopping is a brake, not a cancel: the path stays, and clearing the flag lets the agent go
    // on without a new SetDestination.
    a->isStopped = true;
    Run(1);  // time to brake
    const Vec3 held = a->transform().position();
    Run(1);
    EXPECT_LT(glm::distance(a->transform().position(), held), 0.01f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    EXPECT_TRUE(a->hasPath());  // the destination is kept
    EXPECT_GT(a->remainingDistance(), 3.0f);

    a->isStopped = false;
    ASSERT_TRUE(RunUntil(6, [&] { return Flat(a->transform().position(), {5, 0, -8}) < 0.1f; }));
}

TEST_F(NavAgentTest, ResetPathForgetsTheDestination) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    ASSERT_TRUE(a->SetDestination({5, 0, -8}));
    Run(1);
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    // With no path this reads 0, just as it does on arrival, so code that waits for arrival has to
    // check hasPath too.
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    // Leaves time to slow down, since dropping the path does not have to halt the agent on the
    // spot.
    Run(2);
    const Vec3 p = a->transform().position();
    Run(1);
    EXPECT_LT(glm::distance(a->transform().position(), p), 0.01f);
    EXPECT_LT(p.x, 2.0f);  // it did not carry on to the old destination
}

TEST_F(NavAgentTest, CrossingAgentsDoNotPassThroughEachOther) {
    NavMeshAgent* a = Spawn({-4, 0, 8}, "A");
    NavMeshAgent* b = Spawn({4, 0, 8}, "B");
    ASSERT_TRUE(a->SetDestination({4, 0, 8}));
    ASSERT_TRUE(b->SetDestination({-4, 0, 8}));
    // Starts far above any distance on this floor, so the first frame replaces it.
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i) {
        world.Frame(kDt);
        closest = std::min(closest, Flat(a->transform().position(), b->transform().position()));
    }
    // The agents meet head-on along z = 8. Centres closer than the sum of the radii mean overlap,
    // and the factor lets them press together by up to 15%.
    EXPECT_GT(closest, (a->radius + b->radius) * 0.85f);
    EXPECT_LT(Flat(a->transform().position(), {4, 0, 8}), 0.3f);
    EXPECT_LT(Flat(b->transform().position(), {-4, 0, 8}), 0.3f);
}

TEST_F(NavAgentTest, AHeldAgentPushedAsideComesBack) {
    NavMeshAgent* a = Spawn({-3, 0, 8}, "A");
    ASSERT_TRUE(a->SetDestination({0, 0, 8}));
    Run(3);
    ASSERT_LT(Flat(a->transform().position(), {0, 0, 8}), 0.1f);
    a->transform().SetPosition({0.6f, 0.1f, 8.3f});  // shoved off its spot by its owner
    // The destination outlives the arrival, so an agent moved off its spot walks back without
    // being told again.
    Run(3);
    EXPECT_LT(Flat(a->transform().position(), {0, 0, 8}), 0.1f);
}

TEST_F(NavAgentTest, WithoutPositionUpdatesItPlansAndFollowsItsOwner) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    a->updatePosition = false;
    const Vec3 start = a->transform().position();  // snapped onto the mesh when placed
    ASSERT_TRUE(a->SetDestination({5, 0, -8}));
    Run(1);
    // The object has not moved, but the agent wants to go and says how fast.
    EXPECT_EQ(a->transform().position(), start);
    // Velocity is still worked out while the object stands still, which is what lets an owner
    // drive it, for example from an animation.
    EXPECT_GT(a->velocity().x, 2.0f);
    EXPECT_GT(a->desiredVelocity().x, 2.0f);
    // The owner moves the object by root motion at 60% of the agent's wish.
    ASSERT_TRUE(RunUntil(10, [&] {
        Transform& t = a->transform();
        // The owner covers 60% of the wished speed. An agent that trusted its own simulation would
        // run ahead of the object, so it has to take its position from the transform each frame.
        t.SetPosition(t.position() + a->velocity() * 0.6f * kDt);
        return Flat(t.position(), {5, 0, -8}) < 0.15f;
    }));
    // The agent's own position followed the transform all the way.
    EXPECT_LT(Flat(a->nextPosition(), a->transform().position()), 0.1f);
}

TEST_F(NavAgentTest, OwnerMovesArePickedUpWithPositionUpdates) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    Run(0.1f);
    a->transform().SetPosition({-5, 0, 8});  // a teleport by the owner
    Run(0.1f);
    // The agent must adopt the owner's jump of 16 m. If it kept its old place, it would pull the
    // object back there.
    EXPECT_LT(Flat(a->nextPosition(), {-5, 0, 8}), 0.05f);
    ASSERT_TRUE(a->SetDestination({-5, 0, 5}));
    Run(3);
    EXPECT_LT(Flat(a->transform().position(), {-5, 0, 5}), 0.1f);
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndReplans) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    ASSERT_TRUE(a->SetDestination({5, 0, -8}));
    // The target is 0.5 above the floor and gets snapped down to it. The destination survives the
    // warp, so the agent plans again from x = 3 and has 2 m left to go.
    ASSERT_TRUE(a->Warp({3, 0.5f, -8}));
    EXPECT_NEAR(glm::distance(a->transform().position(), Vec3(3, 0, -8)), 0, 0.15f);
    ASSERT_TRUE(RunUntil(2, [&] { return Flat(a->transform().position(), {5, 0, -8}) < 0.1f; }));
    LogCapture log;
    // The first target has no mesh near it and the second is not a number. Both are refused with a
    // warning, and the agent stays where it is.
    EXPECT_FALSE(a->Warp({50, 0, 50}));
    EXPECT_FALSE(a->Warp({std::nanf(""), 0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Warp"), 2);
    EXPECT_LT(Flat(a->transform().position(), {5, 0, -8}), 0.1f);
}

TEST_F(NavAgentTest, NonFiniteDestinationIsIgnoredWithAWarning) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    ASSERT_TRUE(a->SetDestination({5, 0, -8}));
    LogCapture log;
    const float nan = std::nanf("");
    EXPECT_FALSE(a->SetDestination({nan, 0, nan}));
    EXPECT_FALSE(a->SetDestination({INFINITY, 0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "non-finite"), 1);  // once an agent
    EXPECT_NEAR(a->destination().x, 5, 0.2f);                  // the old destination stands
    // Arriving shows that the refused calls left the old path intact. A NaN let into the movement
    // would spread to the positions that follow.
    ASSERT_TRUE(RunUntil(5, [&] { return Flat(a->transform().position(), {5, 0, -8}) < 0.1f; }));
    EXPECT_TRUE(mathx::IsFinite(a->transform().position()));
}

TEST_F(NavAgentTest, AgentOffTheMeshWarnsAndStays) {
    // Capture starts before Spawn because the warning is logged while the agent is being placed.
    LogCapture log;
    NavMeshAgent* a = Spawn({40, 0, 40});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(log.Count(LogLevel::Warning, "not close enough"), 1);
    EXPECT_FALSE(a->SetDestination({5, 0, 5}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "SetDestination needs"), 1);
    Run(1);
    // The comparison is exact: without a place on the mesh the agent must not touch the transform
    // at all.
    EXPECT_EQ(a->transform().position(), Vec3(40, 0, 40));
    EXPECT_EQ(a->velocity(), Vec3(0));
    // Carried onto the mesh by its owner, it is placed there.
    a->transform().SetPosition({-5, 0, -5});
    // Gives the agent a few frames to notice its new position and be placed.
    Run(0.1f);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({-5, 0, -3}));
}

TEST_F(NavAgentTest, NoWalkableGeometryLeavesAgentsWhereTheyAre) {
    NavMeshAgent* a = Spawn({-5, 0, -5});
    const Vec3 start = a->transform().position();
    NavSystemConfig config;
    // The cache is switched off so that Build has to work from the geometry passed in.
    config.cache.enabled = false;
    nav.Configure(config);
    LogCapture log;
    EXPECT_FALSE(nav.Build(NavInputGeometry{}, navtest::SmallSettings()));
    EXPECT_EQ(log.Count(LogLevel::Warning, "no walkable geometry"), 1);
    // A build that finds nothing also drops the mesh from before, so agents lose their place and
    // queries miss, but no object is moved.
    EXPECT_EQ(nav.mesh(), nullptr);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({5, 0, 5}));
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 10).hit);
    Run(1);
    EXPECT_EQ(a->transform().position(), start);
    // A mesh that arrives later places the agents that wait.
    EXPECT_TRUE(nav.Build(navtest::FloorWithWall(), navtest::SmallSettings()));
    // True without a frame in between: Build itself places the waiting agents.
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, BuildBakesOnceAndThenLoadsFromTheCache) {
    // A directory of its own keeps entries from other runs from turning the first build into a
    // cache hit.
    navtest::TempDir dir("system");
    NavSystemConfig config;
    config.cache.directory = dir.path();
    nav.Configure(config);
    NavMeshAgent* a = Spawn({-5, 0, -5});
    ASSERT_TRUE(nav.Build(navtest::FloorWithWall(), navtest::SmallSettings()));
    EXPECT_FALSE(nav.lastBuildFromCache());
    // Same geometry and same settings as before, so this build finds the mesh that the first one
    // stored.
    ASSERT_TRUE(nav.Build(navtest::FloorWithWall(), navtest::SmallSettings()));
    EXPECT_TRUE(nav.lastBuildFromCache());
    EXPECT_TRUE(a->isOnNavMesh());  // re-placed on the new mesh
    EXPECT_TRUE(a->SetDestination({5, 0, -5}));
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheCrowd) {
    NavMeshAgent* a = Spawn({-5, 0, -8});
    ASSERT_TRUE(a->SetDestination({5, 0, -8}));
    Run(0.5f);
    a->SetEnabled(false);
    // Disabling takes effect at once, without a world frame, and takes the agent off the system's
    // list.
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(nav.agents().empty());
    const Vec3 p = a->transform().position();
    Run(1);
    EXPECT_EQ(a->transform().position(), p);
    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    // Enabling places the agent anew, but its earlier destination is gone and has to be set again.
    EXPECT_FALSE(a->hasPath());
    world.DestroyImmediate(&a->gameObject());
    // Destroying an object must take its agent off the list too, or the system would go on
    // updating one that no longer exists.
    EXPECT_TRUE(nav.agents().empty());
}

TEST_F(NavAgentTest, PathLinesFollowTheAgentsPath) {
    NavMeshAgent* a = Spawn({-5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    // The path is worked out in this frame, and before it there would be nothing to draw.
    world.Frame(kDt);
    const auto lines = NavAgentPathLines(nav);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(Flat(lines.front().from, a->nextPosition()), 1e-3f);
    EXPECT_LT(Flat(lines.back().to, {5, 0, 0}), 0.2f);
    // Each line starts exactly where the one before it ended, so the path is drawn without gaps.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].from, lines[i - 1].to);
}

TEST(NavTypes, AgentIsRegisteredWithItsFields) {
    // Types must be registered before the lookup, which otherwise finds nothing.
    RegisterNavTypes();
    const TypeInfo* info = TypeRegistry::Global().Find("NavMeshAgent");
    ASSERT_NE(info, nullptr);
    World world;
    GameObject* go = world.CreateObject("A");
    Component* c = info->create(*go);
    // The factory returns the base type, so this check has to pass before the static_cast below
    // may be used.
    ASSERT_NE(dynamic_cast<NavMeshAgent*>(c), nullptr);
    LoadContext ctx;
    info->read(*c, Json{{"speed", 6.0}, {"stoppingDistance", 1.5}, {"updateRotation", false}}, ctx);
    EXPECT_TRUE(ctx.errors.empty());
    auto* agent = static_cast<NavMeshAgent*>(c);
    EXPECT_EQ(agent->speed, 6.0f);
    EXPECT_EQ(agent->stoppingDistance, 1.5f);
    EXPECT_FALSE(agent->updateRotation);
    // Writing gives back the value that was read, so a saved agent keeps its speed.
    EXPECT_EQ(info->write(*c)["speed"], 6.0);
    // The same context had no errors after the first read, so the one found now comes from the
    // misspelled field, which is reported instead of being dropped.
    info->read(*c, Json{{"sped", 1}}, ctx);
    EXPECT_FALSE(ctx.errors.empty());
}

}  // namespace
}  // namespace sortie
