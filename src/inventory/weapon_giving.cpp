/*
 * Turns a weapon template into a new entry of one inventory slot. Both checks come before anything
 * is instantiated, so a refused slot index or template leaves the inventory as it was. The copy is
 * then made inactive, appended to the slot and linked to its holder. Nothing here makes it the
 * held weapon: Switch later looks up the WeaponController on the slot's selected entry and
 * activates it.
 */
#include "src/inventory/weapon_giving.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::WeaponsHelper {

GameObject* InstantiateWeapon(const GameObject& weapon, int index, InventoryManager& manager,
                              Controller& controller) {
    if (index < 0 || index >= InventoryManager::kSlots) {
        Log::Error("(Inventory) Slot " + std::to_string(index) + " for \"" + weapon.name() +
                       "\" is outside the slots 0..7: the weapon is not given.",
                   &manager);
        return nullptr;
    }
    if (!weapon.GetComponent<WeaponController>()) {
        Log::Error("(Inventory) <color=yellow>Missing component</color> [WeaponController] on \"" +
                       weapon.name() + "\": it is not given as a weapon.",
                   &manager);
        return nullptr;
    }
    World& world = manager.world();
    // Created inactive so that it activates, fully linked, when it becomes current.
    GameObject* copy = world.Instantiate(weapon, nullptr);
    if (!copy) return nullptr;
    copy->SetActive(false);
    copy->SetName(weapon.name());
    auto& slot = manager.slots[size_t(index)];
    // The selection goes to the first entry, not to the copy: in a slot that already holds two,
    // the copy lands at index 2 while index 0 is selected.
    slot.currentWeaponInSlot = 0;
    CharacterHelper::Weapon entry;
    entry.weapon = Ref<GameObject>(copy);
    slot.weaponSlotInGame.push_back(std::move(entry));
    manager.hasAnyWeapon = true;
    SetWeaponController(*copy, weapon, manager, controller);
    return copy;
}

void SetWeaponController(GameObject& copy, const GameObject& original, InventoryManager& manager,
                         Controller& controller) {
    auto* w = copy.GetComponent<WeaponController>();
    if (!w) return;
    w->OriginalScript = Ref<WeaponController>(original.GetComponent<WeaponController>());
    // Each attack is loaded separately: a magazine of 30 starts with curAmmo 30, while a grenade
    // attack with an inventoryAmmo of 3 starts with 3.
    for (Attack& a : w->Attacks)
        a.curAmmo = a.AttackType == TypeOfAttack::Grenade ? a.inventoryAmmo : a.maxAmmo;
    if (Transform* hand = controller.BodyObjects.RightHand.get())
        if (copy.transform().parent() != hand) copy.transform().SetParent(hand, false);
    w->Controller = Ref<Controller>(&controller);
    w->WeaponManager = Ref<InventoryManager>(&manager);
    w->SetEnabled(true);
}

}  // namespace sortie::WeaponsHelper
