#pragma once
// WeaponDamage: what a victim's damage intake reads of the weapon a character holds (the
// character's HeldWeaponLink): the damage of its current attack and its picture. Flame and
// melee volumes hurt through the victim's body parts, which reach the attacker's weapon only
// through this link. Each weapon controller owns one.
#include <memory>

#include "src/character/held_weapon_link.h"
#include "src/character/strike_victims.h"

namespace sortie {

class WeaponController;

class WeaponDamage final : public HeldWeaponLink {
public:
    explicit WeaponDamage(const WeaponController& weapon) : weapon_(&weapon) {}

    // The current attack's weapon_damage (per second for fire, per blow for melee); 0 when
    // the weapon has no current attack.
    float CurrentAttackDamage() const override;
    std::shared_ptr<ui::Texture> WeaponImage() const override;
    bool StrikeReaches(GameObject& victim) override { return strike_.FirstReach(victim); }
    // A new melee strike: nobody has been hurt by it yet.
    void BeginStrike() { strike_.Begin(); }

private:
    const WeaponController* weapon_;
    StrikeVictims strike_;  // whom the current melee strike has hurt
};

}  // namespace sortie
