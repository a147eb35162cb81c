#pragma once
// The hand transitions between the normal, aim, crouch and wall poses. A transition starts
// when the weapon clears one of its setHandsPositions* flags; each frame the live hand
// targets move toward the pose the weapon's state now asks for, and the flag is set again
// when they arrive (position within 5 mm, rotation within 1 degree, compared as rotations so
// that two Euler forms of one orientation count as the same).
namespace sortie {
class WeaponController;
}

namespace sortie::IKHelper {

// One frame of the transition that runs (aim first, then wall, then crouch); dt in seconds.
// At the end of an aim transition aimTimeout and "CanWalkWithWeapon" come back.
void ManageHandsPositions(WeaponController& w, float dt);

}  // namespace sortie::IKHelper
