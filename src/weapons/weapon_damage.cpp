/*
 * Answers from the live weapon at each call, so a change of attack or firing mode shows in the
 * next read.
 */
#include "src/weapons/weapon_damage.h"

#include "src/weapons/weapon_controller.h"

namespace sortie {

float WeaponDamage::CurrentAttackDamage() const {
    const WeaponsHelper::Attack* attack = weapon_->CurrentAttack();
    return attack ? float(attack->weapon_damage) : 0.0f;
}

std::shared_ptr<ui::Texture> WeaponDamage::WeaponImage() const { return weapon_->WeaponImage; }

}  // namespace sortie
