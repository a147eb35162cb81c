#pragma once
// Checks a weapon's authored configuration before it runs. Every fault is logged as an error
// naming the weapon and the field ("Rifle: Attacks[0].RateOfAttack must be above 0, is 0");
// a weapon with any fault is disabled instead of half-working. Optional parts (effects,
// sounds, casings) are not faults: their absence is reported where they would be used.
#include <string>
#include <vector>

namespace sortie {

class WeaponController;

// The faults of `weapon`'s configuration, each "Field: what is wrong"; empty when usable.
std::vector<std::string> WeaponConfigurationFaults(const WeaponController& weapon);

// Logs each fault with the weapon as context, records the verdict and disables the weapon
// when there is any. True when the configuration is usable.
bool ValidateWeapon(WeaponController& weapon);

}  // namespace sortie
