#pragma once
// The pick-up items lying in the levels: a health case, a coin and one ammunition box per
// ammunition type of the weapons. Each model's origin is the middle of its base, so it rests on the
// ground where it is placed.
#include <vector>

#include "tools/weapongen/weapon_model.h"

namespace sortie::weapongen {

// The coin's radius in metres: it stands on its edge, its centre this high above its origin
// (content/prefabs/pickups/coin.json centres its trigger there).
inline constexpr float kCoinRadius = 0.28f;

std::vector<WeaponModel> buildPickUpModels();

}  // namespace sortie::weapongen
