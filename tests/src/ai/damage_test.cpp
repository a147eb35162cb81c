// Hits on an enemy: alerting by bullets, the damage reaction's timeout, and a single death
// with its kill report and ragdoll.
#include "engine/core/component.h"
#include "src/character/body_part_collider.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

// Counts the kill reports the mission manager's object receives.
struct KillCounter final : Component {
    static constexpr const char* kTypeName = "KillCounter";
    int kills = 0;
    // The handler captures this, so the component must outlive any delivery of the message. Each
    // delivery adds one, which makes a repeated report visible as 2 or more.
    void Awake() override {
        RegisterMessage("_EnemyKillCount", [this](const MessageArg&) { ++kills; });
    }
};

// Both pointers are dereferenced unchecked, so the slot must hold a bone whose object has a
// BodyPartCollider.
BodyPartCollider& Part(EnemyController& e, int slot) {
    return *e.BodyParts[slot]->gameObject().GetComponent<BodyPartCollider>();
}

TEST_F(EnemyTest, BodyPartsCarryTheirKindMultiplierAndTheEar) {
    GameObject* go = nullptr;
    {
        EnemyController* e = Enemy();
        go = &e->gameObject();
        EXPECT_EQ(go->layer(), 9);
        EXPECT_TRUE(Part(*e, 0).checkColliders);
        EXPECT_FALSE(Part(*e, 1).checkColliders);
        EXPECT_EQ(Part(*e, 2).bodyPart, BodyPartCollider::BodyPart::Head);
        EXPECT_EQ(Part(*e, 5).bodyPart, BodyPartCollider::BodyPart::Legs);
        EXPECT_EQ(Part(*e, 10).bodyPart, BodyPartCollider::BodyPart::Hands);
        EXPECT_EQ(Part(*e, 4).EnemyController.get(), e);
        EXPECT_TRUE(e->BodyParts[3]->gameObject().GetComponent<Rigidbody>()->isKinematic);
    }
}

TEST_F(EnemyTest, ABulletWarnsAnIdleEnemyAndAWeakOneOnlyAPrimedOne) {
    struct Case {
        const char* name;
        int bulletType;
        float meterBefore;
        bool warned;
    } cases[] = {
        {"ordinary bullet, idle", 0, 0.0f, true},
        {"weak bullet, idle", 1, 0.0f, false},
        {"weak bullet, meter above 0.3", 1, 0.35f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyController* e = Enemy();
        Controller* p = Player({0, 0, -15});  // behind the enemy: never seen
        Target(*e, *p);
        world.Frame(kDt);
        // Set after the frame and directly before the hit, so no update can change the meter in
        // between.
        e->Players[0].warningValue = c.meterBefore;
        e->TakeBulletHit(Part(*e, 0), 10, c.bulletType);
        Run(2.9f);
        EXPECT_EQ(e->warning, c.warned);
        // All three cases lose the same 10 health: the bullet type decides the warning, not the
        // damage.
        EXPECT_FLOAT_EQ(e->EnemyHealth, 90);
        // Both objects go before the next case, so its enemy meets neither an old target nor an
        // old neighbour.
        for (GameObject* go : {&e->gameObject(), &p->gameObject()}) world.DestroyImmediate(go);
        world.Frame(kDt);
    }
}

TEST_F(EnemyTest, HitInWarningItAttacksWithoutSeeing) {
    EnemyController* e = Enemy();
    Controller* p = Player({0, 0, -15});
    Target(*e, *p);
    // Raised before the frame, so that the state has already become Warning when the hit comes.
    e->warning = true;
    world.Frame(kDt);
    ASSERT_EQ(e->State, AIHelper::EnemyStates::Warning);
    e->TakeBulletHit(Part(*e, 2), 5, 0);
    Run(0.1f);  // (turning to face the target, it soon sees it and knows by sight instead)
    EXPECT_TRUE(e->attack);
    EXPECT_TRUE(e->IKnowWherePlayerIs);
    EXPECT_EQ(e->State, AIHelper::EnemyStates::Attack);
}

TEST_F(EnemyTest, DamageReactionsRespectTheirTimeout) {
    EnemyController* e = Enemy();
    e->damageAnimationTimeout = 0.5f;
    // 0.6 s exceeds the 0.5 s timeout, so the first call is accepted and sets the timer to zero.
    // The second comes 0.2 s later and is refused: the timer still reads about 0.2, where a
    // restart would show 0.
    Run(0.6f);
    e->PlayDamageAnimation();
    EXPECT_FLOAT_EQ(e->currentDamageAnimationTime, 0);
    Run(0.2f);
    e->PlayDamageAnimation();  // too soon: the timer keeps running
    EXPECT_GT(e->currentDamageAnimationTime, 0.1f);
}

TEST_F(EnemyTest, AnEnemyDiesOnceReportsOneKillAndBecomesARagdoll) {
    TypeRegistry::Global().Register<KillCounter>("KillCounter", 0);
    GameObject* mission = world.CreateObject("Mission");
    mission->SetTag("GameController");
    auto* counter = mission->AddComponent<KillCounter>();
    EnemyController* e = Enemy();
    // The rifle starts as a child of a bone and without a Rigidbody. Death has to detach it and
    // add one, as the checks below show.
    GameObject* weapon = world.CreateObject("Rifle", e->BodyParts[8].get());
    e->Weapon = weapon;
    e->EnemyHealth = 30;
    world.Frame(kDt);
    // Slot 0 takes the damage unscaled, so health goes 30, 10, -10: the second hit kills and the
    // third strikes an enemy already dead. The count must still be 1.
    for (int i = 0; i < 3; ++i) {
        e->TakeBulletHit(Part(*e, 0), 20, 0);
        world.Frame(kDt);
    }
    EXPECT_EQ(counter->kills, 1);
    EXPECT_TRUE(e->dead());
    EXPECT_FALSE(e->enabled());
    EXPECT_FALSE(e->agent()->enabled());
    // The bones are kinematic while the enemy lives; clearing that hands them to the physics as a
    // ragdoll.
    EXPECT_FALSE(e->BodyParts[3]->gameObject().GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(weapon->transform().parent(), nullptr);
    EXPECT_NE(weapon->GetComponent<Rigidbody>(), nullptr);
    e->CheckHealth();  // damage after death counts no second kill
    EXPECT_EQ(counter->kills, 1);
}

}  // namespace
}  // namespace sortie::test
