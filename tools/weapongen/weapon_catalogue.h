#pragma once
// The weapons and the pieces they throw or eject, each authored as a few boxes and prisms.
#include <vector>

#include "tools/weapongen/weapon_model.h"

namespace sortie::weapongen {

// The ten held weapons (assault rifle, shotgun, pistol, minigun, rocket launcher, grenade
// launcher, hand grenade, flash grenade, flamethrower, combat knife), then the projectiles
// and the casing: rocket, launcher grenade, casing.
std::vector<WeaponModel> buildWeaponModels();

}  // namespace sortie::weapongen
