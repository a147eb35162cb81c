#pragma once
// The hand transitions between the normal, aim, crouch and wall poses of the held weapon's
// preset. A transition starts when the weapon clears one of its setHandsPositions* flags
// (aim, wall or crouch) and, usually, gives the live targets one smoothing step from the pose
// it leaves (ChangeIKPosition). Each frame the hand step moves the live targets, local to the
// character's TopBody, toward the pose the weapon's state now asks for, and sets the flag
// again when they arrive: position within 1 cm on every axis and rotation within 1 degree,
// compared as rotations so that two Euler forms of one orientation count as the same. One
// kind runs at a time. Two-handed weapons move the right target only; the left hangs under
// it.
#include "src/weapons/ik_targets.h"

namespace sortie {
class Transform;
class WeaponController;
}

namespace sortie::IKHelper {

// Seconds an instant move holds the targets on the new pose before its flag is set.
inline constexpr float kInstantMoveSeconds = 1;
// Rate of a transition's first smoothing step: metres per second and slerp factor per second.
inline constexpr float kStartStepRate = 20;

// One frame of the hand transitions (the aim step, then the wall step, then the crouch step,
// each only while the other two kinds have finished); dt in seconds. When the aim transition
// has finished, the aim input (aimTimeout) and "CanWalkWithWeapon" come back.
void ManageHandsPositions(WeaponController& w, float dt);

// A transition starts from `from`: the right target, and the left one for one-handed weapons,
// takes one smoothing step toward it under TopBody; a two-handed weapon's left target is hung
// under the right one. Nothing without a TopBody or live targets.
void ChangeIKPosition(WeaponController& w, const HandsPose& from, float dt);

// `target` is put under `parent` (keeping its world pose) and takes one step toward the local
// position (at most dt × 20 m) and the local Euler rotation (slerp factor dt × 20).
void SmoothPositionChange(Transform& target, const Vec3& position, const Vec3& rotation,
                          Transform& parent, float dt);

// What the wall check calls when its probe finds an obstacle (enter) or finds it gone
// (leave): DetectObject is set or cleared and the wall transition starts, from the pose being
// left when entering (aim while aiming, else crouch while crouched, else normal) and from the
// wall pose when leaving. The overlay camera, "CanWalkWithWeapon" and the hands layers' states
// stay with the check.
void EnterWallPose(WeaponController& w, float dt);
void LeaveWallPose(WeaponController& w, float dt);

}  // namespace sortie::IKHelper
