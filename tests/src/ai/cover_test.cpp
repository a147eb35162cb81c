// Cover: which cover object an attacking enemy picks (never within 10 m of the target, never
// one another enemy holds, none for an enemy that does not use covers), where the point behind
// it lies, and going there, holding it and giving it up when the target walks around it.
#include "engine/physics/box_collider.h"
#include "src/ai/cover.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

class CoverTest : public EnemyTest {
protected:
    // A block 2.4 m across: deep enough for the point to step out behind it.
    GameObject* Cover(const Vec3& at) {
        GameObject* go = world.CreateObject("Cover");
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = {2.4f, 1, 2.4f};
        go->AddComponent<Surface>()->Cover = true;
        return go;
    }
    EnemyController* CoverUser(const Vec3& at, Controller& target) {
        EnemyController* e = Enemy(at);
        e->UseCovers = true;
        Target(*e, target);
        return e;
    }
};

TEST_F(CoverTest, NearestFreeCoverBeyondTenMetresOfTheTargetWithThePointBehindIt) {
    Controller* p = Player({0, 0, 12});
    GameObject* nearTarget = Cover({0, 0.5f, 3});  // nearest to the enemy, but 9 m from the target
    GameObject* free = Cover({4, 0.5f, -1});
    GameObject* other = Cover({-5, 0.5f, -1});
    world.Frame(kDt);

    EnemyController* first = CoverUser({0, 0, 0}, *p);
    Transform* point = AIHelper::GetCoverPoint(*first);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(first->currentCover.get(), free);
    EXPECT_EQ(point->gameObject().name(), "Cover Point");
    EXPECT_TRUE(point->gameObject().CompareTag("CoverPoint"));
    // On the far side from the target, 1 to 1.5 m beyond the cover's bounds.
    const Vec3 fromTarget = point->position() - p->transform().position();
    const Vec3 coverFromTarget = free->transform().position() - p->transform().position();
    EXPECT_GT(glm::length(fromTarget), glm::length(coverFromTarget) + 1.0f);
    const Bounds bounds = free->GetComponent<BoxCollider>()->bounds();
    const Vec3 dir = first->currentCoverDirection;
    EXPECT_FALSE(bounds.Contains(point->position() - dir * 0.99f)) << "at least 1 m out";
    EXPECT_TRUE(bounds.Contains(point->position() - dir * 1.6f)) << "at most 1.5 m out";

    // A second enemy cannot take the cover the first holds: it gets the other one.
    EnemyController* second = CoverUser({1, 0, 0}, *p);
    ASSERT_NE(AIHelper::GetCoverPoint(*second), nullptr);
    EXPECT_EQ(second->currentCover.get(), other);
    // With both held, a third finds none (the one near the target never qualifies).
    EnemyController* third = CoverUser({-1, 0, 0}, *p);
    EXPECT_EQ(AIHelper::GetCoverPoint(*third), nullptr);
    EXPECT_FALSE(third->currentCover);
    EXPECT_NE(third->currentCover.get(), nearTarget);
}

TEST_F(CoverTest, AnEnemyThatDoesNotUseCoversClaimsNone) {
    Controller* p = Player({0, 0, 12});
    GameObject* only = Cover({4, 0.5f, -1});
    world.Frame(kDt);
    EnemyController* strafer = Enemy({0, 0, 0});
    Target(*strafer, *p);
    strafer->warning = strafer->attack = true;
    Run(1);  // attacking within range, strafing
    ASSERT_EQ(strafer->State, AIHelper::EnemyStates::Attack);
    EXPECT_FALSE(strafer->currentCover);
    EXPECT_FALSE(strafer->CoverPoint);
    EnemyController* user = CoverUser({1, 0, 0}, *p);
    ASSERT_NE(AIHelper::GetCoverPoint(*user), nullptr);
    EXPECT_EQ(user->currentCover.get(), only);
}

TEST_F(CoverTest, AttackerRunsToCoverHoldsItAndLeavesItWhenFlanked) {
    Controller* p = Player({0, 0, 12});
    GameObject* cover = Cover({4, 0.5f, -1});
    world.Frame(kDt);
    EnemyController* e = CoverUser({0, 0, 0}, *p);
    e->warning = e->attack = true;
    Run(4);
    ASSERT_EQ(e->State, AIHelper::EnemyStates::Attack);
    ASSERT_EQ(e->currentCover.get(), cover);
    ASSERT_TRUE(e->CoverPoint);
    EXPECT_TRUE(e->reachedCoverPoint);
    EXPECT_LT(glm::length(e->transform().position() - e->CoverPoint->position()), 2.0f);
    // The target walks round to the cover's own side: more than 60 degrees round from where it
    // was when the enemy chose it. The point is given up in that frame.
    const Ref<Transform> held = e->CoverPoint;
    p->transform().SetPosition({12, 0, -6});
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_FALSE(held);
    EXPECT_FALSE(e->reachedCoverPoint);
}

}  // namespace
}  // namespace sortie::test
