#pragma once
// The launch velocity of a launcher grenade or a hand grenade from `origin` (world):
//   - locked top-down view: lands on the upper body's aim point (or the ground below it)
//     after 10 / FlySpeed seconds;
//   - free top-down view: the camera's up direction times FlySpeed;
//   - first and third person: the camera's view direction times FlySpeed.
// Zero when the weapon has no character, camera or current attack.
#include "engine/math/mathx.h"

namespace sortie {
class WeaponController;
}

namespace sortie::WeaponsHelper {

inline constexpr float kLockedLandingDistance = 10;  // m: the flight lasts this / FlySpeed

Vec3 GrenadeLaunchVelocity(const WeaponController& weapon, const Vec3& origin);

}  // namespace sortie::WeaponsHelper
