#pragma once
// Giving a weapon template to a character: the copy in the slot, linked to its holder.
namespace sortie {
class Controller;
class GameObject;
class InventoryManager;
}

namespace sortie::WeaponsHelper {

// Instantiates `weapon` (keeping its name) into slot `index` of `manager` as that slot's new
// last entry and links it (SetWeaponController). The copy stays inactive until the inventory
// makes it current. Null when the template has no WeaponController or `index` is outside
// the slots.
GameObject* InstantiateWeapon(const GameObject& weapon, int index, InventoryManager& manager,
                              Controller& controller);
// Links a weapon copy to its holder: its template, a full magazine (grenades: the reserve in
// hand), parented to the right hand, its Controller and WeaponManager.
void SetWeaponController(GameObject& instantiatedWeapon, const GameObject& originalWeapon,
                         InventoryManager& manager, Controller& controller);

}  // namespace sortie::WeaponsHelper
