// Fire and melee contacts on an enemy's bones: a blow that touches three bones for ten frames
// hurts once (the fists' damage with the fists, the weapon's with a melee weapon), and fire
// hurts for every frame of contact at the weapon's damage per second.
#include "src/character/body_part_collider.h"
#include "src/character/held_weapon_link.h"
#include "src/inventory/inventory_manager.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

// A held weapon of a fixed damage, as the weapons module's controller offers it.
struct FixedWeapon final : Component, HeldWeaponLink {
    static constexpr const char* kTypeName = "FixedWeapon";
    float damage = 0;
    float CurrentAttackDamage() const override { return damage; }
    std::shared_ptr<ui::Texture> WeaponImage() const override { return nullptr; }
};

class ContactDamageTest : public EnemyTest {
protected:
    // An attacker holding bare hands (FistDamage 20) or a weapon of `weaponDamage`.
    GameObject* Attacker(bool bareHands, float weaponDamage) {
        GameObject* go = world.CreateObject("Attacker");
        go->SetActive(false);  // its parts are data here; none of them runs
        auto* c = go->AddComponent<Controller>();
        auto* inventory = go->AddComponent<InventoryManager>();
        inventory->FistDamage = 20;
        inventory->currentSlot = 0;
        CharacterHelper::Weapon entry;
        entry.fistAttack = bareHands;
        inventory->slots[0].weaponSlotInGame = {entry};
        if (!bareHands) {
            auto* weapon = go->AddComponent<FixedWeapon>();
            weapon->damage = weaponDamage;
            inventory->WeaponController = weapon;
        }
        c->WeaponManager = inventory;
        return go;
    }
    // Every frame for `frames` frames, bones `bones` report a contact of `kind` by `attacker`.
    void Touch(EnemyController& e, std::initializer_list<int> bones, const char* kind, GameObject* attacker,
               int frames) {
        for (int f = 0; f < frames; ++f) {
            for (int b : bones) {
                auto* part = e.BodyParts[b]->gameObject().GetComponent<BodyPartCollider>();
                part->gettingDamage = true;
                part->attackType = kind;
                part->attacking = attacker;
            }
            world.Frame(kDt);
        }
    }
};

TEST_F(ContactDamageTest, AMeleeBlowHurtsOnceHoweverLongAndWideItTouches) {
    struct Case {
        const char* name;
        bool bareHands;
        float expectedHealth;
    } cases[] = {{"fists", true, 80}, {"knife", false, 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyController* e = Enemy();
        GameObject* attacker = Attacker(c.bareHands, 35);
        Touch(*e, {0, 3, 7}, "Melee", attacker, 10);
        EXPECT_FLOAT_EQ(e->EnemyHealth, c.expectedHealth);
        world.Frame(kDt);  // the contact ends: the next blow counts again
        Touch(*e, {2}, "Melee", attacker, 1);
        EXPECT_FLOAT_EQ(e->EnemyHealth, c.expectedHealth - (100 - c.expectedHealth));
        world.DestroyImmediate(&e->gameObject());
        world.DestroyImmediate(attacker);
    }
}

TEST_F(ContactDamageTest, FireHurtsPerSecondOfContact) {
    EnemyController* e = Enemy();
    GameObject* attacker = Attacker(false, 10);
    Touch(*e, {0, 1}, "Fire", attacker, 50);  // one second
    EXPECT_NEAR(e->EnemyHealth, 90, 0.01f);
}

}  // namespace
}  // namespace sortie::test
