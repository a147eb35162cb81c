// The enemy's senses: the sight window and line, hearing through the noise sphere, and how
// fast the warning and attack meters fill.
#include <cmath>

#include "engine/physics/sphere_collider.h"
#include "src/ai/sight.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

// The expected angles fit the arcsine of half the first argument over the second, in degrees: 20
// and 30 give asin(1/3), about 19.47, and 60 and 30 give asin(1), which is 90. A negative result
// stands for a refused input, so no NaN reaches the comparisons.
TEST(SightWindow, HalfHeightAngleIsFiniteOrRefused) {
    EXPECT_NEAR(AIHelper::HalfHeightAngle(20, 30), 19.47f, 0.01f);
    EXPECT_NEAR(AIHelper::HalfHeightAngle(60, 30), 90.0f, 0.01f);
    EXPECT_LT(AIHelper::HalfHeightAngle(61, 30), 0);  // past asin's domain: nothing seen
    EXPECT_LT(AIHelper::HalfHeightAngle(20, 0), 0);
}

struct TimingCase {
    const char* name;
    bool head;    // both sight points (hips and head) or the hips alone
    bool behind;  // the target stands behind the enemy, out of view, and is heard instead
    // Seconds until the warning flag is set, and also the further seconds from there until the
    // attack flag is set.
    float warnedAfter;
};

TEST_F(EnemyTest, MetersFillAtTheRateOfWhatIsPerceived) {
    const TimingCase cases[] = {
        {"two points seen", true, false, 2},
        {"one point seen", false, false, 4},
        {"heard only", true, true, 2},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyController* e = Enemy({0, 0, 0});
        Controller* p = Player({0, 0, c.behind ? -10.0f : 10.0f}, c.head);
        if (c.behind) p->noiseRadius = 12;
        // Filling Players by hand matters for the timings: the enemy's own discovery waits 2 s,
        // which would delay the start of the meters.
        Target(*e, *p);
        const float warned = SecondsUntil([&] { return e->warning; }, 10);
        EXPECT_NEAR(warned, c.warnedAfter, 0.1f);
        EXPECT_EQ(e->State, AIHelper::EnemyStates::Warning);
        // SecondsUntil counts from zero again, so this is the time after the warning. With one
        // point seen, the attack comes about 4 + 4 = 8 s after the start.
        const float attacking = SecondsUntil([&] { return e->attack; }, 10);
        EXPECT_NEAR(attacking, c.warnedAfter, 0.1f);
        // The Warning state is expected in the same frame as its flag, but Attack is given one
        // more frame to follow its own.
        world.Frame(kDt);
        EXPECT_EQ(e->State, AIHelper::EnemyStates::Attack);
        // The cases share one world, so each removes its characters before the next places new
        // ones at the same origin.
        world.DestroyImmediate(&e->gameObject());
        world.DestroyImmediate(&p->gameObject());
        world.Frame(kDt);
    }
}

TEST_F(EnemyTest, AWallHidesOnlyBeyondCloseRangeAndCoverNeverHides) {
    struct Case {
        const char* name;
        float targetZ;
        bool cover;
        bool noticed;
    } cases[] = {
        {"wall, target at 4.9 m", 4.9f, false, true},
        {"wall, target at 5.1 m", 5.1f, false, false},
        {"cover, target at 10 m", 10.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyController* e = Enemy();
        Controller* p = Player({0, 0, c.targetZ});
        // The wall stands 1.5 m in front of the target, at z 3.4 or 3.6 in the first two cases, so
        // it crosses the line of sight in both. Only the target's distance, either side of 5 m,
        // changes the outcome.
        GameObject* wall = Wall(c.targetZ - 1.5f, c.cover);
        Target(*e, *p);
        Run(1);
        EXPECT_EQ(e->Players[0].SeePlayer, c.noticed);
        EXPECT_EQ(e->Players[0].warningValue > 0, c.noticed);
        for (GameObject* go : {&e->gameObject(), &p->gameObject(), wall}) world.DestroyImmediate(go);
        world.Frame(kDt);
    }
}

TEST_F(EnemyTest, SmokeFillsTheMetersButHidesTheTargetBeyondCloseRange) {
    EnemyController* e = Enemy();
    Controller* p = Player({0, 0, 10});
    Target(*e, *p);
    e->InSmoke = true;
    Run(1);
    EXPECT_FALSE(e->Players[0].SeePlayer);
    // One second at the rate for two visible points, which takes 2 s to warn, gives 0.5, even
    // though SeePlayer stays false.
    EXPECT_NEAR(e->Players[0].warningValue, 0.5f, 0.02f);
}

TEST_F(EnemyTest, ATargetOffTheMeshSendsTheEnemyBackToItsRouteKeepingItsFlags) {
    EnemyController* e = Enemy();
    Controller* p = Player({0, 0, 10});
    Target(*e, *p);
    // Three seconds falls between the warning at about 2 s and the attack at about 4 s, so the
    // enemy is still in Warning when the target leaves the floor.
    Run(3);
    ASSERT_TRUE(e->warning);
    ASSERT_EQ(e->State, AIHelper::EnemyStates::Warning);
    p->transform().SetPosition({0, 0, 40});  // beyond the floor's edge by more than 3 m
    Run(0.1f);
    EXPECT_FALSE(e->playerOnNavMesh);
    EXPECT_EQ(e->State, AIHelper::EnemyStates::Waypoints);
    EXPECT_TRUE(e->warning);
    EXPECT_EQ(e->Players[0].warningValue, 0);
}

// An enemy attacking a target that dies leaves the corpse: it goes back to its route, or,
// knowing another living player, takes that one as its target and attacks it once it sees it.
TEST_F(EnemyTest, ATargetThatDiesIsLeftForTheNextLivingPlayerOrTheRoute) {
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another player in view" : "alone");
        EnemyController* e = Enemy();
        // Without gradual states the first frame of contact attacks, so no meter has to fill
        // before the target dies.
        e->UseStates = false;
        Controller* p = Player({0, 0, 10});
        Target(*e, *p);
        Controller* next = another ? Player({2, 0, 12}) : nullptr;
        if (next) {
            AIHelper::Player known;
            known.player = &next->gameObject();
            e->Players.push_back(known);
        }
        world.Frame(kDt);
        ASSERT_EQ(e->State, AIHelper::EnemyStates::Attack);
        p->PlayerHealth = 0;
        world.Frame(kDt);
        // This holds for both cases: even with another player in view, the enemy spends this frame
        // back on its route before it attacks again.
        EXPECT_EQ(e->State, AIHelper::EnemyStates::Waypoints) << "the corpse is not attacked";
        Run(1);
        ASSERT_EQ(e->Players.size(), another ? 2u : 1u) << "the dead one stays known";
        if (next) {
            // The living player has moved from second place to the front of the list, and the dead
            // one is still counted in its size.
            EXPECT_EQ(e->Players[0].player.get(), &next->gameObject());
            EXPECT_EQ(e->State, AIHelper::EnemyStates::Attack);
        } else {
            EXPECT_EQ(e->State, AIHelper::EnemyStates::Waypoints);
        }
        world.DestroyImmediate(&e->gameObject());
        world.DestroyImmediate(&p->gameObject());
        if (next) world.DestroyImmediate(&next->gameObject());
    }
}

TEST_F(EnemyTest, WithoutGradualStatesAnyContactAttacksAtOnceAndLosingItReturns) {
    EnemyController* e = Enemy();
    e->UseStates = false;
    Controller* p = Player({0, 0, 10});
    Target(*e, *p);
    world.Frame(kDt);
    EXPECT_EQ(e->State, AIHelper::EnemyStates::Attack);
    // The target makes no noise here, so leaving the view ends all contact. One frame then clears
    // both flags, whereas an enemy with gradual states keeps its attack flag and starts a search.
    p->transform().SetPosition({0, 0, -10});  // behind: out of view
    world.Frame(kDt);
    EXPECT_EQ(e->State, AIHelper::EnemyStates::Waypoints);
    EXPECT_FALSE(e->warning);
    EXPECT_FALSE(e->attack);
}

}  // namespace
}  // namespace sortie::test
