#pragma once
// The weapon's hand targets: which hand modes a preset can serve, creating the ten target
// objects under the weapon, and placing them on the character's upper body.
#include "src/weapons/weapon_info.h"

namespace sortie {
class Transform;
class WeaponController;
}

namespace sortie::IKHelper {

// CanUseElbowIK, CanUseIK, CanUseAimIK, CanUseWallIK and CanUseCrouchIK from the preset: a
// mode is usable when any of its hand vectors is non-zero.
void CheckIK(WeaponController& w, const WeaponsHelper::WeaponInfo& preset);

// The ten targets ("Right Hand Object", ... "Left Elbow Object"), empty objects on layer
// "Character" at zero local pose under the weapon; only those missing are made.
void CreateObjects(WeaponController& w);

// The local pose of the two live hand targets for the weapon's state now: the aim, wall,
// crouch or normal vectors of `preset` (first that applies: aim IK while aiming, wall IK with
// a wall in front, crouch IK with ActiveCrouchHands). Rotations are Euler degrees.
struct HandsPose {
    Vec3 rightPosition, rightRotation, leftPosition, leftRotation;
};
// The four hand vectors of one of the preset's poses (None reads as Norm).
HandsPose PoseOf(const WeaponsHelper::WeaponInfo& preset, WeaponsHelper::HandState state);
HandsPose TargetPose(const WeaponController& w, const WeaponsHelper::WeaponInfo& preset);

// The live targets take the pose TargetPose picks, the elbow hints theirs; all parented to the
// character's TopBody. A target whose preset vectors are both zero sits on its hand bone looking
// along `dirObj`. Nothing without a TopBody. `placeAll` concerns the adjustment scene's display
// targets only.
void PlaceAllIKObjects(WeaponController& w, const WeaponsHelper::WeaponInfo& preset,
                       bool placeAll, Transform* dirObj);

}  // namespace sortie::IKHelper
