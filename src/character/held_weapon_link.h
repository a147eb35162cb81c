#pragma once
// What the damage model asks of the weapon a character holds (its fire and melee volumes hurt
// through the victim's body-part colliders). The weapons module builds on the character's, so
// the victim reaches the attacker's weapon controller through this interface, which the
// weapon controller implements.
#include <memory>

#include "engine/ui/sprite.h"

namespace sortie {

class GameObject;

class HeldWeaponLink {
public:
    virtual ~HeldWeaponLink() = default;

    // Damage of the weapon's current attack: per second for fire, per blow for melee.
    virtual float CurrentAttackDamage() const = 0;
    // The weapon's picture for the kill notice, or null.
    virtual std::shared_ptr<ui::Texture> WeaponImage() const = 0;
    // Whether the current melee strike reaches `victim` for the first time (recorded either
    // way): a blade that leaves the body and comes back within one strike hurts once.
    virtual bool StrikeReaches(GameObject& victim) = 0;
};

}  // namespace sortie
