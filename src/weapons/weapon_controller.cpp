/*
 * Looks up the current attack, the preset in use and the inventory, giving null for an index
 * outside its list, so callers test the pointer; attack and preset pointers lead into vectors and
 * end when those reallocate.
 */
#include "src/weapons/weapon_controller.h"

#include "src/weapons/weapon_holder_link.h"

namespace sortie {

WeaponsHelper::Attack* WeaponController::CurrentAttack() {
    if (currentAttack < 0 || currentAttack >= static_cast<int>(Attacks.size())) return nullptr;
    return &Attacks[static_cast<size_t>(currentAttack)];
}

const WeaponsHelper::Attack* WeaponController::CurrentAttack() const {
    return const_cast<WeaponController*>(this)->CurrentAttack();
}

WeaponsHelper::WeaponInfo* WeaponController::CurrentPreset() {
    if (SettingsSlotIndex < 0 || SettingsSlotIndex >= static_cast<int>(CurrentWeaponInfo.size()))
        return nullptr;
    return &CurrentWeaponInfo[static_cast<size_t>(SettingsSlotIndex)];
}

// The cast gives null both for an empty link and for a component that is not a WeaponHolderLink.
WeaponHolderLink* WeaponController::Holder() const {
    return dynamic_cast<WeaponHolderLink*>(WeaponManager.get());
}

}  // namespace sortie
