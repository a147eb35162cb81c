// An enemy's attacks against a character: the fire cycle with its reload, scatter, a muzzle
// behind the enemy's own arm, rockets, and the flame and melee damage boxes switching off.
#include <gtest/gtest.h>

#include "engine/anim/controller.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "src/ai/enemy_attack.h"
#include "src/character/controller.h"
#include "src/weapons/flying_projectile.h"
#include "tests/support/character_parts.h"

namespace sortie {
namespace {

using AIHelper::AttackTypes;
// The frame counts below rest on this step: 25 frames make 0.5 s, one firing interval.
constexpr float kDt = 0.02f;

// Layers 0 and 1 that start in "Attack"; bools "Attack" and "Reload".
std::shared_ptr<AnimatorController> EnemyAnimatorController() {
    nlohmann::json params = nlohmann::json::array();
    for (const char* name : {"Attack", "Reload"}) params.push_back({{"name", name}, {"type", "bool"}});
    // Attack is listed first and so is the start state, which lets an attack run without any
    // transition. Idle is there for the melee test to switch to.
    nlohmann::json states = {{{"name", "Attack"}}, {{"name", "Idle"}}};
    nlohmann::json layers = {{{"name", "Base Layer"}, {"states", states}},
                             {{"name", "Upper Body"}, {"states", states}}};
    return test::ControllerWithoutClips(
        {{"clips", nlohmann::json::object()}, {"parameters", params}, {"layers", layers}},
        "enemy.json");
}

// Sets an enemy at the origin facing a player 10 m along z. Tests fill the record through
// Configure(), raise the "Attack" bool where the attack needs it, advance time with Fight() and
// count hits with Landed().
class EnemyAttacks : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        // A fixed seed makes the scattered shots repeat from run to run.
        world.random().Seed(11);
        target = world.CreateObject("Player");
        target->transform().SetPosition({0, 0, 10});
        victim = target->AddComponent<Controller>();
        // Enough health that no test kills the player, since Landed() works from the health lost.
        victim->PlayerHealth = 100000;
        GameObject* chest = world.CreateObject("Chest", &target->transform());
        chest->transform().SetLocalPosition({0, 1.3f, 0});
        chest->AddComponent<BoxCollider>()->size = {0.5f, 0.6f, 0.3f};
        victim->BodyObjects.TopBody = &chest->transform();

        enemy = world.CreateObject("Enemy");
        animator = enemy->AddComponent<Animator>();
        animator->SetController(EnemyAnimatorController());
        attack = enemy->AddComponent<EnemyAttack>();
        // Brings the physics up to date with the positions just set, before any shot is traced.
        Physics::SyncTransforms();
    }
    // Fills the shared record and returns a reference to it, so later changes by a test reach
    // Fight(). Muzzles stand 0.2 m apart at chest height, 1.3 m, and are appended: a second call
    // would add to the first.
    AIHelper::EnemyAttack& Configure(AttackTypes type, int muzzles) {
        AIHelper::EnemyAttack& a = record;
        a.AttackType = type;
        a.Scatter = 0;
        a.HandsAttackAnimation = std::make_shared<AnimationClip>();
        a.HandsAttackAnimation->loop = true;
        for (int i = 0; i < muzzles; ++i) {
            GameObject* muzzle = world.CreateObject("Muzzle", &enemy->transform());
            muzzle->transform().SetLocalPosition({0.2f * float(i), 1.3f, 0.5f});
            a.AttackSpawnPoints.push_back(&muzzle->transform());
        }
        return a;
    }
    // Runs frames with the enemy in its Attack state firing at the player.
    void Fight(int frames) {
        // The world advances before the firing step, so the step sees this frame's animator state.
        // The record and rateOfAttack are members, so consecutive calls continue one fight:
        // Fight(1) and then Fight(25) is 26 frames.
        for (int i = 0; i < frames; ++i) {
            world.Frame(kDt);
            attack->FiringStep(record, rateOfAttack, *victim);
        }
    }
    // Counts hits, not attacks, and holds only while a hit costs 5 health. One attack from two
    // muzzles leaves 99990, which gives 2.
    float Landed() const { return (100000 - victim->PlayerHealth) / 5; }

    World world{WorldConfig{}};
    GameObject* target = nullptr;
    Controller* victim = nullptr;
    GameObject* enemy = nullptr;
    Animator* animator = nullptr;
    EnemyAttack* attack = nullptr;
    AIHelper::EnemyAttack record;  // the enemy's first attack
    float rateOfAttack = 0.5f;     // the enemy starts ready to fire
};

TEST_F(EnemyAttacks, TwoMuzzlesAtRateHalfASecondFireTwoLinesEveryHalfSecondThenReload) {
    AIHelper::EnemyAttack& a = Configure(AttackTypes::Bullets, 2);
    a.UseReload = true;
    // Ammunition is spent per attack and not per line: 20 rounds give 20 attacks and, with two
    // muzzles, 40 hits.
    a.InventoryAmmo = a.CurrentAmmo = 20;
    animator->SetBool("Attack", true);
    Fight(1);
    EXPECT_EQ(Landed(), 2) << "the first attack comes at once";
    Fight(25);  // 0.5 s
    EXPECT_EQ(Landed(), 4);
    // Two attacks are done, and 18 more intervals of 25 frames bring the total to 20.
    Fight(25 * 18);
    EXPECT_EQ(Landed(), 40) << "20 attacks";
    EXPECT_EQ(a.CurrentAmmo, 0);
    // The next interval starts the reload instead of a shot, so the hit count stays at 40.
    Fight(25);
    EXPECT_TRUE(animator->GetBool("Reload"));
    EXPECT_FALSE(animator->GetBool("Attack"));
    EXPECT_EQ(a.CurrentAmmo, 20) << "refilled at once";
    EXPECT_EQ(Landed(), 40);
    // 26 frames are 0.52 s, just past the flag's 0.5 s.
    Fight(26);
    EXPECT_FALSE(animator->GetBool("Reload")) << "the reload flag lasts 0.5 s";
    animator->SetBool("Attack", true);  // the enemy's state raises it again
    Fight(2);
    EXPECT_EQ(Landed(), 42) << "firing again";
}

TEST_F(EnemyAttacks, ScatterZeroAlwaysLandsAndTheEnemysOwnArmDoesNotBlock) {
    AIHelper::EnemyAttack& a = Configure(AttackTypes::Bullets, 1);
    GameObject* arm = world.CreateObject("Arm", &enemy->transform());
    // The arm's box spans z 0.65 to 0.95, straight in front of the muzzle at z 0.5, so each line
    // to the chest has to pass through it.
    arm->transform().SetLocalPosition({0, 1.3f, 0.8f});
    arm->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    Physics::SyncTransforms();
    animator->SetBool("Attack", true);
    // 250 frames hold 10 attacks, on frames 1, 26 and so on up to 226; the eleventh would fall on
    // frame 251.
    Fight(25 * 10);
    EXPECT_EQ(Landed(), 10);

    // With scatter the aim point wanders within 1 m of the chest; a wall stops every shot.
    a.Scatter = 1;
    GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition({0, 1, 5});
    // The wall covers x from -3 to 3 and y from -1 to 3 halfway to the player, wider than the
    // scatter can spread a shot.
    wall->AddComponent<BoxCollider>()->size = {6, 4, 0.2f};
    Physics::SyncTransforms();
    Fight(25 * 10);
    EXPECT_EQ(Landed(), 10) << "a shot blocked by a wall hurts nothing";
    EXPECT_EQ(attack->Hit.collider, wall->GetComponent<BoxCollider>());
}

TEST_F(EnemyAttacks, RocketsFlyFromEachMuzzleTowardThePlayer) {
    AIHelper::EnemyAttack& a = Configure(AttackTypes::Rockets, 2);
    a.Damage = 30;
    a.Rocket = std::make_shared<Prefab>();
    a.Rocket->holder = std::make_unique<World>(WorldConfig{.dormant = true});
    // The prefab's root is a bare object in a world of its own, so the FlyingProjectile found
    // below is added by the attack.
    a.Rocket->root = a.Rocket->holder->CreateObject("Rocket");
    animator->SetBool("Attack", true);
    Fight(1);
    const auto rockets = world.FindObjectsOfType<FlyingProjectile>();
    ASSERT_EQ(rockets.size(), 2u);
    for (const FlyingProjectile* r : rockets) {
        EXPECT_TRUE(r->isRocket && r->isEnemy && r->isRaycast && r->ApplyForce);
        EXPECT_EQ(r->damage, 30);
        EXPECT_EQ(r->Speed, 20);
        // Both rockets aim at the chest's centre, although their muzzles are 0.2 m apart.
        EXPECT_LT(glm::distance(r->TargetPoint, Vec3(0, 1.3f, 10)), 1e-3f);
    }
}

TEST_F(EnemyAttacks, TheFlameStopsInTheFrameTheAttackClears) {
    AIHelper::EnemyAttack& a = Configure(AttackTypes::Fire, 1);
    GameObject* boxObject = world.CreateObject("Fire Box", a.AttackSpawnPoints[0].get());
    boxObject->SetTag("Fire");
    auto* box = boxObject->AddComponent<BoxCollider>();
    a.DamageColliders = {box};
    animator->SetBool("Attack", true);
    Fight(10);
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(attack->attackAudioPlay);
    // Ten frames of 0.02 s burn 0.2, leaving 19.8.
    EXPECT_NEAR(a.CurrentAmmo, 20 - 10 * kDt, 1e-3f) << "fuel counts seconds";
    animator->SetBool("Attack", false);
    // Only the world advances here, without FiringStep(): the flame has to go out by the
    // component's own update, even when nobody calls the firing step any more.
    world.Frame(kDt);
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FALSE(attack->attackAudioPlay);
}

TEST_F(EnemyAttacks, MeleeBoxesHurtOnlyBetweenTheOnAndOffEventsWhileTheStrikePlays) {
    AIHelper::EnemyAttack& a = Configure(AttackTypes::Melee, 0);
    a.MeleeAttackAnimations = {std::make_shared<AnimationClip>()};
    GameObject* fist = world.CreateObject("Fist", &enemy->transform());
    fist->SetTag("Melee Collider");
    auto* box = fist->AddComponent<BoxCollider>();
    a.DamageColliders = {box};
    Fight(1);
    EXPECT_FALSE(box->enabled()) << "off until the strike's event";
    enemy->SendMessage("MeleeColliders", MessageArg{.stringValue = "on"});
    // The box must still be on after a whole frame, as the strike is playing. The "off" event
    // below is checked without a frame, so it has to act at once.
    world.Frame(kDt);
    EXPECT_TRUE(box->enabled());
    enemy->SendMessage("MeleeColliders", MessageArg{.stringValue = "off"});
    EXPECT_FALSE(box->enabled());
    // This time no "off" event follows. Leaving the Attack state has to switch the box off, or an
    // interrupted strike would go on hurting.
    enemy->SendMessage("MeleeColliders", MessageArg{.stringValue = "on"});
    animator->Play("Idle", 0, 0);  // the strike is over
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_FALSE(box->enabled());
}

}  // namespace
}  // namespace sortie
