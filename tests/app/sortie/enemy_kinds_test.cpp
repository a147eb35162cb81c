// The enemy kinds of the AI range as a player meets them: each carries its own weapon, the
// melee enemy closes in and hurts with its strike only while the strike's events have its
// blade volume on, and the fire enemy's flame burns per second.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "src/ai/enemy_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

using AIHelper::AttackTypes;
using AIHelper::EnemyStates;

class EnemyKindsTest : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround("ai_range"));
    }
    EnemyController* EnemyNamed(const char* name) {
        GameObject* go = world.Find(name);
        return go ? go->GetComponent<EnemyController>() : nullptr;
    }
    // Leaves `name` the only enemy of the range, with the player `metres` in front of it and
    // already noticed: the enemy sets off to attack.
    EnemyController* Duel(const char* name, float metres) {
        EnemyController* kept = EnemyNamed(name);
        EXPECT_NE(kept, nullptr) << name;
        if (!kept) return nullptr;
        for (EnemyController* e : world.FindObjectsOfType<EnemyController>())
            if (e != kept) world.DestroyImmediate(&e->gameObject());
        const Transform& t = kept->transform();
        character->transform().SetPosition(t.position() + t.forward() * metres);
        character->PlayerHealth = 100000;
        AIHelper::Player target;
        target.player = &character->gameObject();
        target.warningValue = target.attackValue = 1;
        kept->Players = {target};
        kept->warning = kept->attack = true;
        return kept;
    }
    // A duel with `name` (as Duel), whose one attack hurts through one damage volume.
    struct VolumeDuel {
        EnemyController* enemy = nullptr;
        const AIHelper::EnemyAttack* attack = nullptr;
        const BoxCollider* volume = nullptr;  // null when the enemy or its volume is missing
    };
    VolumeDuel DuelWithVolume(const char* name, float metres) {
        VolumeDuel duel;
        duel.enemy = Duel(name, metres);
        EXPECT_NE(duel.enemy, nullptr);
        if (!duel.enemy || duel.enemy->Attacks.empty()) return duel;
        duel.attack = &duel.enemy->Attacks[0];
        EXPECT_EQ(duel.attack->DamageColliders.size(), 1u);
        if (duel.attack->DamageColliders.size() != 1) return duel;
        duel.volume = duel.attack->DamageColliders[0].get();
        return duel;
    }
};

struct KindCase {
    const char* enemy;
    AttackTypes type;
    bool rifleShown;
};

TEST_F(EnemyKindsTest, EachKindAttacksWithTheWeaponItShows) {
    const KindCase cases[] = {{"Enemy Patrol", AttackTypes::Bullets, true},
                              {"Enemy Rocket", AttackTypes::Rockets, false},
                              {"Enemy Fire", AttackTypes::Fire, false},
                              {"Enemy Melee", AttackTypes::Melee, false}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.enemy);
        EnemyController* e = EnemyNamed(c.enemy);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->Attacks.size(), 1u);
        const AIHelper::EnemyAttack& a = e->Attacks[0];
        EXPECT_EQ(a.AttackType, c.type);
        ASSERT_TRUE(e->Weapon);
        const Transform* rifle = e->Weapon->transform().Find("Assault Rifle");
        ASSERT_NE(rifle, nullptr);
        EXPECT_EQ(rifle->gameObject().activeInHierarchy(), c.rifleShown);
        // Muzzles and damage volumes belong to the weapon in the enemy's hand, and are shown.
        for (const Ref<Transform>& muzzle : a.AttackSpawnPoints) {
            ASSERT_TRUE(muzzle);
            EXPECT_TRUE(muzzle->gameObject().activeInHierarchy()) << muzzle->gameObject().name();
            EXPECT_TRUE(muzzle->IsChildOf(e->Weapon->transform()));
        }
        for (const Ref<BoxCollider>& box : a.DamageColliders) {
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->gameObject().activeInHierarchy());
            EXPECT_TRUE(box->transform().IsChildOf(e->Weapon->transform()));
        }
        EXPECT_EQ(a.AttackSpawnPoints.empty(), c.type == AttackTypes::Melee);
        EXPECT_EQ(a.DamageColliders.empty(), c.type != AttackTypes::Melee && c.type != AttackTypes::Fire);
    }
}

TEST_F(EnemyKindsTest, TheMeleeEnemyClosesInAndHurtsOnlyBetweenItsStrikesEvents) {
    const VolumeDuel duel = DuelWithVolume("Enemy Melee", 8);
    ASSERT_NE(duel.volume, nullptr);
    EnemyController* e = duel.enemy;
    const AIHelper::EnemyAttack& a = *duel.attack;
    const BoxCollider* blade = duel.volume;

    float nearest = 1e9f;
    int blows = 0, strikes = 0;
    bool bladeWasOn = false;
    float health = character->PlayerHealth;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        world.Frame(test::kFrameTime);
        nearest = std::min(nearest, glm::distance(e->transform().position(), Position()));
        const float lost = health - character->PlayerHealth;
        health = character->PlayerHealth;
        if (lost > 0) {
            ++blows;
            EXPECT_FLOAT_EQ(lost, float(a.Damage)) << "frame " << frame << ": one blow, once";
            // The physics step of this frame saw the volume the last frame's events left on.
            EXPECT_TRUE(bladeWasOn) << "frame " << frame << ": hurt with the blade off";
        }
        const bool bladeOn = blade->enabled();
        if (bladeOn) {
            EXPECT_EQ(e->State, EnemyStates::Attack);
            EXPECT_TRUE(e->anim()->GetCurrentAnimatorStateInfo(0).IsName("Attack"))
                << "frame " << frame << ": the blade is on outside the strike";
        }
        strikes += bladeOn && !bladeWasOn;
        bladeWasOn = bladeOn;
    }
    EXPECT_LT(nearest, 2.0f) << "it comes within arm's reach";
    EXPECT_GE(blows, 2);
    EXPECT_LE(blows, strikes) << "no strike hurts twice";
}

TEST_F(EnemyKindsTest, TheFireEnemysFlameBurnsThePlayerPerSecond) {
    const VolumeDuel duel = DuelWithVolume("Enemy Fire", 8);
    ASSERT_NE(duel.volume, nullptr);
    const AIHelper::EnemyAttack& a = *duel.attack;
    const BoxCollider* flame = duel.volume;

    float health = character->PlayerHealth, burnt = 0;
    bool flameWasOn = false;
    for (int frame = 0; frame < 15 * 60; ++frame) {
        world.Frame(test::kFrameTime);
        const float lost = health - character->PlayerHealth;
        health = character->PlayerHealth;
        if (lost > 0) {
            EXPECT_TRUE(flameWasOn) << "frame " << frame;
            EXPECT_LE(lost, float(a.Damage) * test::kFrameTime * 1.001f) << "one bone a frame, per second";
            burnt += lost;
        }
        flameWasOn = flame->enabled();
    }
    EXPECT_GT(burnt, float(a.Damage) * 0.5f) << "at least half a second in the flame";
}

}  // namespace
}  // namespace sortie
