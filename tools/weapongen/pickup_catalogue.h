#pragma once
// The pick-up items lying in the levels: a health case, a coin and one ammunition box per
// ammunition type of the weapons. Each model's origin is the middle of its base, so it rests on the
// ground where it is placed.
#include <vector>

#include "tools/weapongen/weapon_model.h"

namespace sortie::weapongen {

std::vector<WeaponModel> buildPickUpModels();

}  // namespace sortie::weapongen
