/*
 * Decides whether an inventory entry can be used: a fist entry always can, a weapon needs its
 * controller, and a current grenade attack needs curAmmo above zero.
 */
#include "src/inventory/slot_search.h"

#include "src/weapons/weapon_controller.h"

namespace sortie::CharacterHelper {

bool EntryUsable(const Weapon& entry) {
    if (entry.fistAttack) return true;
    const GameObject* weapon = entry.weapon.get();
    const auto* w = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
    if (!w) return false;
    // A grenade weapon without grenades is skipped.
    const WeaponsHelper::Attack* a = w->CurrentAttack();
    return !(a && a->AttackType == WeaponsHelper::TypeOfAttack::Grenade && a->curAmmo <= 0);
}

}  // namespace sortie::CharacterHelper
