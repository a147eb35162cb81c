#pragma once
// The hands' IK goals from the weapon's live targets, with elbow hints and the pinning of the
// targets to the hands once the weapon is held; and the fingers bent around the grip.
#include "engine/core/transform.h"

namespace sortie {
class Animator;
class WeaponController;
namespace WeaponsHelper {
struct WeaponInfo;
}
}  // namespace sortie

namespace sortie::IKHelper {

// Elbow hints (when the preset has elbows and does not disable them), then, once every hand
// transition has finished at full weight (and in third person "HasWeaponTaken" is set), the
// right target rides on `rightParent` and the left on the right target (two-handed weapons
// with `pinObj`; a shotgun not while its hands layer plays "Attack") or on `leftParent`; then
// both hands' goals at `weight` (clamped to 0..1 by the animator; below 0 nothing is set).
void HandsIK(WeaponController& w, Animator& a, Transform* left, Transform* right,
             Transform* leftParent, Transform* rightParent, float weight, bool pinObj);

// The finger bones of both hands turned from the clip pose by the preset's angles, about
// their local X, Y and Z in that order. `preset` null ("Null" kind) leaves the clip's grip.
// Call once per animation pass: each call turns from the bones' current rotations.
void FingersRotate(const WeaponsHelper::WeaponInfo* preset, Animator& a);

}  // namespace sortie::IKHelper
