#pragma once
// The aim ray of a shot: where it goes in each view, with the spread.
#include "engine/physics/raycast_hit.h"

namespace sortie {
class WeaponController;
}

namespace sortie::WeaponsHelper {

inline constexpr float kAimRayLength = 10000;   // metres
inline constexpr float kMissDistance = 100;     // metres ahead of the muzzle when nothing is hit

// Fills `hit` for one shot of `script`'s current attack and returns whether the shot goes
// on. With a wall in front, the camera occluded, third-person hip fire or a steep body angle
// the shot leaves the muzzle toward a point 100 m ahead and hits nothing; first person and
// third-person aiming cast from the camera along its view (a miss goes 100 m ahead of the
// muzzle); top down casts from the muzzle along the heading and is false on a miss. A
// direction that is not finite (a broken camera or aim point) gives no shot: false.
bool UpdateAttackDirection(WeaponController& script, RaycastHit& hit);

}  // namespace sortie::WeaponsHelper
