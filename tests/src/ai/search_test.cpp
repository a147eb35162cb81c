// Searches: an attacking enemy that loses its target goes to where it was last seen and
// attacks again the moment the target shows; a warning search with nowhere to go visits its
// first point only and gives up; the points it made go with it.
#include "engine/physics/box_collider.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

using AIHelper::EnemyStates;

int PointsToCheck(World& world) {
    int n = 0;
    for (GameObject* go : world.RootObjects()) n += go->name() == "Point to check";
    return n;
}

TEST_F(EnemyTest, LosingTheTargetStartsASearchWhereItWasAndSeeingItAgainAttacks) {
    EnemyController* e = Enemy({0, 0, 0});
    Controller* p = Player({0, 0, 12});
    Target(*e, *p);
    e->warning = e->attack = true;
    Run(0.5f);
    ASSERT_EQ(e->State, EnemyStates::Attack);

    // The target ducks behind a wall across the enemy's view.
    GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition({0, 2, 8});
    wall->AddComponent<BoxCollider>()->size = {30, 4, 0.3f};
    p->transform().SetPosition({0, 0, 14});
    Run(0.1f);
    EXPECT_EQ(e->State, EnemyStates::FindAfterAttack);
    ASSERT_EQ(e->checkPositions.size(), 1u);
    ASSERT_TRUE(e->checkPositions[0]);
    EXPECT_NEAR(e->checkPositions[0]->position().z, 14, 0.01f);
    EXPECT_NEAR(e->checkPositions[0]->position().y, 1, 0.01f);
    EXPECT_TRUE(e->attack) << "still set: the next sight attacks at once";

    // It walks toward the last known place.
    Run(3);
    EXPECT_EQ(e->State, EnemyStates::FindAfterAttack);
    EXPECT_GT(e->transform().position().z, 1.0f);

    // The target steps out beside the wall, in view: back to Attack in that frame, and the
    // search's points are destroyed.
    const Ref<Transform> point = e->checkPositions[0];
    p->transform().SetPosition({e->transform().position().x, 0, e->transform().position().z + 6});
    world.Frame(kDt);
    EXPECT_EQ(e->State, EnemyStates::Attack);
    world.Frame(kDt);
    EXPECT_TRUE(e->checkPositions.empty());
    EXPECT_FALSE(point);
}

TEST_F(EnemyTest, AWarningSearchWithNowhereToGoVisitsItsFirstPointOnlyAndGivesUp) {
    // The search points are asked for at the sight distance: at 200 m (and 100 and 50) every
    // direction leaves the 60 m floor.
    EnemyController* e = Enemy({0, 0, 0});
    e->DistanceToSee = 200;
    Controller* p = Player({0, 0, 8});
    Target(*e, *p);
    e->warning = true;
    Run(0.1f);
    ASSERT_EQ(e->State, EnemyStates::Warning);
    ASSERT_EQ(e->checkPositions.size(), 1u) << "only point 0, above the target";
    p->transform().SetPosition({0, 0, -20});  // gone out of view, silent
    // Looking around 6 s without clips, walking about 7 m, looking around 5 s more.
    const float t = SecondsUntil([&] { return e->State == EnemyStates::Waypoints; }, 30);
    EXPECT_LT(t, 30);
    EXPECT_GT(t, 11);
    EXPECT_FALSE(e->warning);
    Run(0.1f);
    EXPECT_EQ(PointsToCheck(world), 0) << "the search leaves nothing behind";
}

TEST_F(EnemyTest, ADestroyedEnemyTakesItsPointsWithIt) {
    EnemyController* e = Enemy({0, 0, 0});
    Controller* p = Player({0, 0, 10});
    Target(*e, *p);
    e->warning = true;
    Run(0.1f);
    ASSERT_GT(PointsToCheck(world), 0);
    world.Destroy(&e->gameObject());
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_EQ(PointsToCheck(world), 0);
}

}  // namespace
}  // namespace sortie::test
