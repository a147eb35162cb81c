// A collected weapon joins the inventory: its entry, the reserve kits of its type, and
// whether it is taken into the hands or put away.
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/pickup.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

// An entry without a weapon object, such as bare fists, does not count.
bool CarriesAnyWeapon(const InventoryManager& inventory) {
    for (const CharacterHelper::InventorySlot& slot : inventory.slots)
        for (const CharacterHelper::Weapon& entry : slot.weaponSlotInGame)
            if (entry.weapon) return true;
    return false;
}

}  // namespace

void PickUp::PlaceWeaponInInventory(int slot, InventoryManager& inventory, Controller& character) {
    if (slot < 0 || slot >= InventoryManager::kSlots) return;
    auto* weapon = GetComponent<WeaponController>();
    // This must be read before the new entry is added, or the collected weapon itself would count
    // as already carried.
    const bool hadWeapon = CarriesAnyWeapon(inventory);

    CharacterHelper::Weapon entry;
    entry.weapon = &gameObject();
    const WeaponsHelper::Attack* attack = weapon ? weapon->CurrentAttack() : nullptr;
    // The predicate also moves the kits: a match is copied to the entry, then erased from the
    // reserve. With reserve types A, B, A and a weapon taking A, the entry gets two kits and B
    // stays.
    if (attack)
        std::erase_if(inventory.ReserveAmmo, [&](const CharacterHelper::Kit& kit) {
            if (kit.ammoType != attack->AmmoType) return false;
            entry.WeaponAmmoKits.push_back(kit);
            return true;
        });
    CharacterHelper::InventorySlot& target = inventory.slots[size_t(slot)];
    target.weaponSlotInGame.push_back(std::move(entry));
    // The new entry is last, so its index is the size less one: a third entry gets index 2.
    target.currentWeaponInSlot = int(target.weaponSlotInGame.size()) - 1;

    // A first weapon makes its slot current, whichever slot that is, before switching to it.
    if (!hadWeapon) {
        inventory.currentSlot = slot;
        inventory.Switch(slot, false, false);
    } else if (slot == inventory.currentSlot) {
        inventory.Switch(slot, false, false);
    } else {
        if (weapon) weapon->Controller = &character;
        // The weapon in hand stays; the new one is stored as an inactive object.
        gameObject().SetActive(false);
    }
    character.currentAnimatorLayer =
        character.TypeOfCamera == CharacterHelper::CameraType::FirstPerson ? 1 : 2;
}

}  // namespace sortie
