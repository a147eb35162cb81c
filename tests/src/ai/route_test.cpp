// Patrol routes: how the next point is chosen, pauses, and stopping for good.
#include "src/ai/movement_behavior.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

using Action = Helper::NextPointAction;

class RouteTest : public EnemyTest {
protected:
    // A route through points on the x axis at the given x, each with its action and wait.
    MovementBehavior* Route(const std::vector<std::tuple<float, Action, float>>& points) {
        auto* route = world.CreateObject("Route")->AddComponent<MovementBehavior>();
        for (auto [x, action, wait] : points) {
            GameObject* p = world.CreateObject("Point");
            p->transform().SetPosition({x, 0, 0});
            route->points.push_back({p, wait, action});
        }
        return route;
    }
    EnemyController* Patroller(MovementBehavior* route) {
        EnemyController* e = Enemy({0, 0, 0});
        e->Behaviour = route;
        return e;
    }
};

TEST_F(RouteTest, NearestPointSkipsTheOneReachedAndTheOneBefore) {
    MovementBehavior* route = Route({{0, Action::ClosestPoint, 0}, {8, Action::ClosestPoint, 0}, {3, Action::NextPoint, 0}});
    struct Case {
        int reached, before, expected;
    } cases[] = {
        {0, 0, 2},   // nearest other than 0 is the point at x 3
        {2, 0, 1},   // 0 and 2 skipped
        {0, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AIHelper::GetNearestPoint(route->points, {0, 0, 0}, c.reached, c.before), c.expected)
            << c.reached << "," << c.before;
    MovementBehavior* two = Route({{0, Action::ClosestPoint, 0}, {8, Action::ClosestPoint, 0}});
    EXPECT_EQ(AIHelper::GetNearestPoint(two->points, {0, 0, 0}, 0, 0), 1);  // first arrival at 0
    EXPECT_EQ(AIHelper::GetNearestPoint(two->points, {8, 0, 0}, 1, 0), 0);  // all skipped: 0
}

TEST_F(RouteTest, NextPointWalksTheRouteAndWraps) {
    EnemyController* e = Patroller(Route({{0, Action::NextPoint, 0}, {8, Action::NextPoint, 0}}));
    world.Frame(kDt);
    EXPECT_EQ(e->nextBehaviour, 1);  // standing on point 0: on to point 1 at once
    const float out = SecondsUntil([&] { return e->nextBehaviour == 0; }, 6);
    EXPECT_LT(out, 6);
    EXPECT_GE(e->transform().position().x, 6);  // within 2 m of point 1, then back to 0
    SecondsUntil([&] { return e->nextBehaviour == 1; }, 6);
    EXPECT_LE(e->transform().position().x, 2);
}

TEST_F(RouteTest, AWaitPausesForItsTimeAndTwoSecondsMore) {
    EnemyController* e = Patroller(Route({{0, Action::NextPoint, 1}, {8, Action::NextPoint, 0}}));
    world.Frame(kDt);
    EXPECT_TRUE(e->isMovementPause);
    Run(2.8f);
    EXPECT_TRUE(e->agentIsStopped);
    EXPECT_NEAR(e->transform().position().x, 0, 0.1f);
    Run(0.4f);
    EXPECT_FALSE(e->isMovementPause);
    Run(2);
    EXPECT_GT(e->transform().position().x, 2);
}

TEST_F(RouteTest, StopHoldsTheEnemyAtThePoint) {
    EnemyController* e = Patroller(Route({{0, Action::Stop, 0}, {8, Action::NextPoint, 0}}));
    Run(3);
    EXPECT_TRUE(e->agentIsStopped);
    EXPECT_NEAR(e->transform().position().x, 0, 0.1f);
}

TEST_F(RouteTest, APauseDoesNotSurviveIntoAttack) {
    EnemyController* e = Patroller(Route({{0, Action::NextPoint, 1}, {8, Action::NextPoint, 0}}));
    world.Frame(kDt);
    ASSERT_TRUE(e->isMovementPause);
    Controller* p = Player({0, 0, 4});  // within close range: noticed through anything
    Target(*e, *p);
    e->warning = e->attack = true;
    world.Frame(kDt);
    EXPECT_EQ(e->State, AIHelper::EnemyStates::Attack);
    EXPECT_FALSE(e->isMovementPause);
    Run(4);  // past the end of the 1 s pause and its 2 s more
    EXPECT_EQ(e->State, AIHelper::EnemyStates::Attack);
    // The enemy strafes 10 m out around the fight; a surviving pause would send it to point 1.
    EXPECT_GT(glm::length(e->agent()->destination() - Vec3(8, 0, 0)), 1.0f);
}

}  // namespace
}  // namespace sortie::test
