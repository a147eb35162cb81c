// Fire and melee volumes touching an enemy's bones, on real contacts: a blow that touches
// three bones for ten frames hurts once (the fists' damage with the fists, the weapon's with a
// melee weapon), a swing of the fists or a strike of the blade once however often it comes
// back, and fire for every frame of contact at the weapon's damage per second.
#include "src/character/body_part_collider.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/ai/enemy_fixture.h"

namespace sortie::test {
namespace {

class ContactDamageTest : public EnemyTest {
protected:
    // An attacker holding bare hands (FistDamage 20) or a weapon of `weaponDamage`, at x = 5.
    Controller* Attacker(bool bareHands, int weaponDamage, WeaponController** weaponOut = nullptr) {
        GameObject* go = world.CreateObject("Attacker");
        go->SetActive(false);
        go->transform().SetPosition({5, 0, 0});
        auto* c = go->AddComponent<Controller>();
        c->ActiveCharacter = false;
        auto* inventory = go->AddComponent<InventoryManager>();
        c->WeaponManager = inventory;
        go->SetActive(true);
        // What it holds, set after its activation has filled the slots.
        inventory->FistDamage = 20;
        inventory->currentSlot = 0;
        CharacterHelper::Weapon entry;
        entry.fistAttack = bareHands;
        inventory->slots[0].weaponSlotInGame = {entry};
        if (!bareHands) {
            // Inactive, the weapon is only data here.
            GameObject* held = world.CreateObject("Weapon", &go->transform());
            held->SetActive(false);
            auto* weapon = held->AddComponent<WeaponController>();
            weapon->Attacks[0].weapon_damage = weaponDamage;
            inventory->WeaponController = weapon;
            if (weaponOut) *weaponOut = weapon;
        }
        return c;
    }
    // A trigger tagged `tag` of the attacker's, over the enemy's bones `first` to `last` (they
    // stand in a column 0.15 m apart from 0.2 m up).
    BoxCollider* Volume(Controller& attacker, const char* tag, int first, int last) {
        GameObject* v = world.CreateObject("Volume", &attacker.transform());
        v->SetTag(tag);
        v->transform().SetPosition({0, 0.2f + 0.075f * float(first + last), 0});
        auto* box = v->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.3f, 0.15f * float(last - first) + 0.05f, 0.3f};
        v->AddComponent<Rigidbody>()->isKinematic = true;
        return box;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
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
        WeaponController* knife = nullptr;
        Controller* attacker = Attacker(c.bareHands, 35, &knife);
        InventoryManager* inventory = attacker->WeaponManager.As<InventoryManager>().get();
        BoxCollider* blow = Volume(*attacker, BodyPartCollider::kMeleeTag, 0, 2);
        Frames(10);
        EXPECT_FLOAT_EQ(e->EnemyHealth, c.expectedHealth);
        // The volume ends and comes back within the same swing of the fists or strike of the
        // blade: noted, no second blow.
        blow->SetEnabled(false);
        Frames(1);
        blow->SetEnabled(true);
        Frames(3);
        EXPECT_FLOAT_EQ(e->EnemyHealth, c.expectedHealth);
        blow->SetEnabled(false);
        Frames(1);
        if (c.bareHands) {
            inventory->_rateOfAttack = inventory->RateOfAttack;
            inventory->Punch();
        } else {
            knife->Damage()->BeginStrike();
        }
        blow->SetEnabled(true);
        Frames(3);
        EXPECT_FLOAT_EQ(e->EnemyHealth, c.expectedHealth - (100 - c.expectedHealth))
            << "a new swing or strike hurts again";
        world.DestroyImmediate(&e->gameObject());
        world.DestroyImmediate(&attacker->gameObject());
    }
}

TEST_F(ContactDamageTest, FireHurtsPerSecondOfContact) {
    EnemyController* e = Enemy();
    Controller* attacker = Attacker(false, 10);
    Frames(1);
    BoxCollider* flame = Volume(*attacker, BodyPartCollider::kFireTag, 0, 1);
    Frames(50);  // one second of frames, each seeing the contact from its step on
    flame->SetEnabled(false);
    Frames(5);
    EXPECT_NEAR(e->EnemyHealth, 90, 0.01f);
}

}  // namespace
}  // namespace sortie::test
