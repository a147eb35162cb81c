#pragma once
// The wall check's probe: the box at the character's wall-check object that decides whether a
// held weapon has run into something solid.
#include <optional>

#include "engine/math/mathx.h"
#include "src/weapons/weapon_enums.h"

namespace sortie {
class Transform;
}

namespace sortie::WeaponsHelper {

// Half extents of the probe box, metres: melee weapons and grenades probe at the right hand
// with a box twice the size of the others' at the muzzle.
inline constexpr float kWallProbeHalfExtent = 0.1f;
inline constexpr float kHandWallProbeHalfExtent = 0.2f;

// The probe's half extents for `attack` at `probe` (the base half extent times the probe's
// world scale, so a scaled probe object scales its box); nullopt when an extent is not a
// positive finite number.
std::optional<Vec3> WallProbeHalfExtents(TypeOfAttack attack, const Transform& probe);

// Something solid is in the box: a non-trigger collider on a layer other than "Character",
// "Enemy", "Grass" and "Head" whose root object is not a character (no Controller) and is not
// tagged "Smoke".
bool WallInProbe(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation);

}  // namespace sortie::WeaponsHelper
