// Health and ammunition kits: what a kit adds, which copies using it spends, and which kit
// the wheel shows next.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/inventory/loadout_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::Kit;

class Kits : public test::LoadoutTest {
protected:
    std::vector<Kit>& KitsOf(const std::string& weapon) {
        for (auto& slot : inventory->slots)
            for (auto& entry : slot.weaponSlotInGame)
                if (entry.weapon && entry.weapon->name() == weapon) return entry.WeaponAmmoKits;
        ADD_FAILURE() << "no weapon " << weapon;
        static std::vector<Kit> none;
        return none;
    }
};

TEST_F(Kits, HealthKitsAddWithoutLimitAndTheNextKitIsShown) {
    struct Case {
        int shown;
        float health;  // after using it, from 100
        std::vector<int> left;
        int shownNext;
    } cases[] = {
        {0, 110, {20, 30}, 0},
        {1, 120, {10, 30}, 1},  // the kit after the used one moves into its place
        {2, 130, {10, 20}, 0},  // past the end: the first
        {7, 110, {20, 30}, 0},  // shown past the list (a kit removed elsewhere): the first
    };
    AuthorBareHands(0);
    Activate();
    for (const auto& k : cases) {
        LogCapture log;
        c->PlayerHealth = 100;
        inventory->HealthKits = {{.AddedValue = 10}, {.AddedValue = 20}, {.AddedValue = 30}};
        inventory->currentHealthKit = k.shown;
        inventory->UseKit("health");
        EXPECT_FLOAT_EQ(c->PlayerHealth, k.health) << "shown " << k.shown;
        std::vector<int> left;
        for (const Kit& kit : inventory->HealthKits) left.push_back(kit.AddedValue);
        EXPECT_EQ(left, k.left) << "shown " << k.shown;
        EXPECT_EQ(inventory->currentHealthKit, k.shownNext) << "shown " << k.shown;
        EXPECT_EQ(log.Count(LogLevel::Warning, "currentHealthKit"), k.shown > 2 ? 1 : 0);
    }
    inventory->HealthKits.clear();
    inventory->UseKit("health");  // none left: nothing happens
    EXPECT_FLOAT_EQ(c->PlayerHealth, 110);
}

TEST_F(Kits, ASharedAmmoKitReachesTwoWeaponsAndUsingItSpendsEveryCopy) {
    Author({"R", "", "R", "", "", "", "", ""});
    Activate();
    ASSERT_EQ(Held(), "R2");
    // One pick-up gave each rifle and the reserve a copy; another kit is the second rifle's.
    const Kit shared{.AddedValue = 20, .PickUpId = "pick-1", .ammoType = "gun"};
    KitsOf("R0") = {shared};
    KitsOf("R2") = {{.AddedValue = 5, .PickUpId = "pick-2", .ammoType = "gun"}, shared};
    inventory->ReserveAmmo = {shared};
    inventory->currentAmmoKit = 1;

    inventory->UseKit("ammo");
    EXPECT_FLOAT_EQ(WeaponNamed("R2")->Attacks[0].inventoryAmmo, 90 + 20);
    EXPECT_FLOAT_EQ(WeaponNamed("R0")->Attacks[0].inventoryAmmo, 90) << "only the held one";
    EXPECT_TRUE(KitsOf("R0").empty()) << "the other rifle's copy is spent";
    EXPECT_TRUE(inventory->ReserveAmmo.empty()) << "and the reserve's";
    ASSERT_EQ(KitsOf("R2").size(), 1u);
    EXPECT_EQ(KitsOf("R2")[0].PickUpId, "pick-2");
    EXPECT_EQ(inventory->currentAmmoKit, 0);

    // Kits without an id are each their own: using one spends no other.
    KitsOf("R0") = {{.AddedValue = 7}};
    KitsOf("R2") = {{.AddedValue = 3}};
    inventory->currentAmmoKit = 0;
    inventory->UseKit("ammo");
    EXPECT_FLOAT_EQ(WeaponNamed("R2")->Attacks[0].inventoryAmmo, 90 + 20 + 3);
    EXPECT_EQ(KitsOf("R0").size(), 1u);
}

TEST_F(Kits, AnAmmoKitFeedsTheAttackOfItsKindAndGrenadesInHand) {
    Author({"HR", "G", "", "", "", "", "", ""});
    Activate();
    WeaponController* rifle = WeaponNamed("R0");
    ASSERT_NE(rifle, nullptr);
    // A second attack taking launcher grenades; the bullets stay current.
    WeaponsHelper::Attack launcher = rifle->Attacks[0];
    launcher.AmmoType = "launcher";
    launcher.inventoryAmmo = 4;
    rifle->Attacks.push_back(launcher);
    KitsOf("R0") = {{.AddedValue = 2, .PickUpId = "l", .ammoType = "launcher"}};
    inventory->UseKit("ammo");
    EXPECT_FLOAT_EQ(rifle->Attacks[1].inventoryAmmo, 6);
    EXPECT_FLOAT_EQ(rifle->Attacks[0].inventoryAmmo, 90) << "not the current attack";

    // Two of three grenades thrown; a kit of two gives back two, not the full count again.
    inventory->FindWeapon(true, false);
    ASSERT_EQ(Held(), "G1");
    WeaponsHelper::Attack& grenades = WeaponNamed("G1")->Attacks[0];
    grenades.curAmmo = 1;
    KitsOf("G1") = {{.AddedValue = 2, .PickUpId = "g", .ammoType = "gun"}};
    inventory->UseKit("ammo");
    EXPECT_FLOAT_EQ(grenades.curAmmo, 3);

    // With bare hands, or nothing to use, an ammunition kit does nothing.
    LogCapture log;
    inventory->UseKit("ammo");
    inventory->UseKit("armour");
    EXPECT_FLOAT_EQ(grenades.curAmmo, 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "armour"), 1);
}

}  // namespace
}  // namespace sortie
