// Dropping the held weapon: when it is refused, how it falls and rests on the floor, and
// how it becomes a pick-up again.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/inventory/pickup.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/inventory/loadout_fixture.h"

namespace sortie {
namespace {

// Re-arms one character as often as a test needs. The tests then call DropWeapon and follow the
// weapon from the hand to the floor, where its PickUp component becomes enabled.
class Drop : public test::LoadoutTest {
protected:
    // Slot 0: bare hands, the weapon `letter` ("R0"); slot 1 a second rifle.
    void ArmWith(const char* slot0) {
        // Switched off first so that Activate is a fresh activation, which fills the slots anew;
        // the case loop relies on this.
        character->SetActive(false);
        Author({slot0, "R", "", "", "", "", "", ""});
        Activate();
        Take();
    }
};

// Each case changes one condition on a freshly taken weapon, then checks both the return value and
// whether the weapon left its parent. The two aiming rows differ only in getNewWeapon: aiming
// blocks a drop that takes the next weapon, but not one that leaves the hands empty.
TEST_F(Drop, IsRefusedUntilTheWeaponIsTakenForGrenadesAndForASecondAfterADrop) {
    struct Case {
        const char* what;
        const char* slot0;
        void (*set)(InventoryManager&, WeaponController&);
        bool getNewWeapon;
        bool drops;
    } cases[] = {
        {"a taken rifle", "HR", [](InventoryManager&, WeaponController&) {}, true, true},
        {"still being taken", "HR",
         [](InventoryManager& i, WeaponController&) { i.hasWeaponTaken = false; }, true, false},
        {"a grenade", "HG", [](InventoryManager&, WeaponController&) {}, true, false},
        {"a second after a drop", "HR",
         [](InventoryManager& i, WeaponController&) { i.canDropWeapon = false; }, true, false},
        {"taking the next while aiming", "HR",
         [](InventoryManager&, WeaponController& w) { w.isAimEnabled = true; }, true, false},
        {"keeping the hands empty while aiming", "HR",
         [](InventoryManager&, WeaponController& w) { w.isAimEnabled = true; }, false, true},
        {"taking the next while reloading", "HR",
         [](InventoryManager&, WeaponController& w) { w.isReloadEnabled = true; }, true, false},
    };
    for (const Case& k : cases) {
        ArmWith(k.slot0);
        WeaponController* w = inventory->HeldWeapon();
        ASSERT_NE(w, nullptr) << k.what;
        k.set(*inventory, *w);
        EXPECT_EQ(inventory->DropWeapon(k.getNewWeapon), k.drops) << k.what;
        EXPECT_EQ(w->transform().parent() == nullptr, k.drops) << k.what;
        // A successful drop, like the case that clears the flag, leaves dropping locked; without
        // this the next case could be refused for the wrong reason.
        inventory->canDropWeapon = true;
    }
    // Nothing to drop with bare hands.
    ArmWith("HR");
    // Steps from the rifle to the bare hands, the other entry of slot 0.
    inventory->FindWeapon(false, false);
    ASSERT_EQ(Held(), "hands");
    EXPECT_FALSE(inventory->DropWeapon(true));
}

TEST_F(Drop, TheWeaponFallsAlongTheViewRestsOnTheFloorAndIsAPickUpASecondLater) {
    // The whole course runs once per collider shape, since resting on the floor depends on the
    // shape.
    for (bool sphere : {false, true}) {
        character->SetActive(false);
        Author({"HR", "R", "", "", "", "", "", ""});
        if (sphere) {
            test::WeaponTemplate t{.name = "Round", .sphereCollider = true};
            templates_.push_back(test::MakeWeaponTemplate(t));
            // Replaces the rifle, entry 1 behind the hands, and must happen before Activate builds
            // the slots from these entries.
            inventory->slots[0].weaponSlotInInspector[1].weapon = templates_.back();
        }
        Activate();
        Take();
        WeaponController* w = inventory->HeldWeapon();
        ASSERT_NE(w, nullptr);
        const char* what = sphere ? "sphere collider" : "box collider";
        inventory->slots[0].weaponSlotInGame[1].WeaponAmmoKits = {{.AddedValue = 10}};
        // Emptied so that the single entry counted after the drop can only be the weapon's own
        // kit.
        inventory->ReserveAmmo.clear();

        ASSERT_TRUE(inventory->DropWeapon(true)) << what;
        // Slot 0 has only the hands left, so the next weapon is slot 1's rifle.
        EXPECT_EQ(Held(), "R1") << what << ": the next weapon is taken";
        EXPECT_EQ(inventory->slots[0].weaponSlotInGame.size(), 1u) << what;
        EXPECT_EQ(inventory->ReserveAmmo.size(), 1u) << what << ": its kit waits in the reserve";
        EXPECT_EQ(w->gameObject().layer(), 0) << what << ": on Default";
        EXPECT_FALSE(w->enabled());
        Rigidbody* body = w->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        // Checked before any frame runs, so this is the launch speed itself.
        EXPECT_GT(body->velocity().z, 4.9f) << what << ": thrown along the view";

        PickUp* pickUp = w->GetComponent<PickUp>();
        ASSERT_NE(pickUp, nullptr) << what;
        EXPECT_FALSE(pickUp->enabled()) << what << ": not before a second";
        EXPECT_EQ(pickUp->Method, PickUp::PickUpMethod::Raycast);
        EXPECT_EQ(pickUp->PickUpType, PickUp::TypeOfPickUp::Weapon);
        // Slot numbers on a pick-up count from one: slot 0 is written as 1.
        EXPECT_EQ(pickUp->Slots, 1);
        EXPECT_EQ(pickUp->pickUpId.size(), 20u);
        EXPECT_EQ(pickUp->pickUpId, inventory->DropIdMultiplayer);
        EXPECT_FALSE(pickUp->pickUpArea) << what << ": looked at, not walked into";

        // 45 frames fall short of the second and the 10 after them pass it, so both checks depend
        // on the fixture's frame length.
        Frames(45);
        EXPECT_FALSE(pickUp->enabled()) << what;
        EXPECT_FALSE(inventory->canDropWeapon) << what;
        Frames(10);
        EXPECT_TRUE(pickUp->enabled()) << what;
        EXPECT_TRUE(inventory->canDropWeapon) << what;

        // Time to fall and settle; the collider's lowest point must then lie between -0.04 and
        // 0.05 around the floor's height.
        Frames(150);
        const Collider* collider = w->GetComponent<Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->isTrigger) << what;
        EXPECT_GT(collider->bounds().min().y, -0.04f) << what << ": on the floor, not through it";
        EXPECT_LT(collider->bounds().min().y, 0.05f) << what << ": down on it";
        EXPECT_LT(glm::length(body->velocity()), 0.05f) << what << ": at rest";
    }
}

TEST_F(Drop, APickUpThatCameWithTheWeaponIsRenewedAndASecondDropLockEndsWithTheInventory) {
    ArmWith("HR");
    WeaponController* w = inventory->HeldWeapon();
    // The rifle was collected once by walking into it in another slot.
    auto* old = w->gameObject().AddComponent<PickUp>();
    // The id and slot 6 differ from what a drop from slot 0 writes, so the checks can tell renewed
    // values from leftovers.
    old->pickUpId = "old-id";
    old->Slots = 6;
    old->SetEnabled(false);
    ASSERT_TRUE(inventory->DropWeapon(false));
    EXPECT_EQ(Held(), "hands") << "the hands stay empty";
    // The same component is reused; a second one is not added.
    EXPECT_EQ(w->GetComponent<PickUp>(), old);
    EXPECT_NE(old->pickUpId, "old-id");
    EXPECT_EQ(old->Slots, 1);
    EXPECT_EQ(old->Method, PickUp::PickUpMethod::Raycast);
    EXPECT_FALSE(old->enabled());

    // The character stops (it died) within the second: the weapon still becomes a pick-up,
    // and dropping is allowed again when it comes back.
    inventory->SetEnabled(false);
    // No frame has run since the drop, so it is the disabling itself that finishes the wait.
    EXPECT_TRUE(old->enabled());
    EXPECT_TRUE(inventory->canDropWeapon);
}

}  // namespace
}  // namespace sortie
