#pragma once
// The character's body alignment with the camera and its upper-body aim. The whole-body turn
// runs in the character's per-frame step; the upper-body rotations run after the animation
// pass (from the camera rig), on top of the pose the animation gave the bones this frame.
#include "engine/math/mathx.h"

namespace sortie {
class Controller;
class Transform;
}  // namespace sortie

namespace sortie::body {

// What the upper-body limits need to know of the inventory.
struct HeldWeapon {
    bool held = false;  // a weapon is in the hands
    bool inventoryHasAnyWeapon = false;
    bool currentAttackIsMelee = false;  // the held weapon's current attack is Melee
};

// Limits the aim opens to, degrees: the yaw either side, and the pitch above the view's upper
// limit.
inline constexpr float kOpenYawLimit = 60;
inline constexpr float kOpenPitchAbove = 30;
// A first-person upper body never leads the legs by more than this, degrees.
inline constexpr float kFirstPersonBodyLead = 50;

// Per-frame whole-body turn toward the camera's view (or the locked top-down aim point), by
// the first case that applies: walking ahead, strafing toward the view, facing the aim.
// Sets CurrentRotation. Without a camera rig only the walking case can turn.
void SnapAlignCharacterWithCamera(Controller& c, float frameTime);

// Eases the four upper-body limits open (weapon aimed, or held in the top-down view) or shut,
// then turns TopBody about DirectionObject toward `bodyLookAt`: yaw about the world up, pitch
// about DirectionObject's right, each within the limits; bodyLimit tells a clamped pitch.
// Remote copies keep their synchronised limits. Nothing without TopBody or DirectionObject.
void BodyLookAt(Controller& c, const Transform& bodyLookAt, const HeldWeapon& weapon,
                float frameTime);

// First person: adds the configured rotation offsets to TopBody in its own space (in the
// adjustment scene TopBody's world angles become the offsets).
void TopBodyOffset(Controller& c);

// Measures TopBody against the character: BodyLocalEulerAngles, the hips, spine and middle
// pitches; in first person turns the whole character so the upper body leads by at most 50
// degrees. Nothing with DebugMode.
void BodyRotate(Controller& c);

// An Euler angle folded into (-180, 180].
float FoldAngle(float degrees);

// Degrees about world up that turn `anchor`'s horizontal heading onto `pivot`'s (signed, from
// +Z toward +X); 0 when either looks straight up or down.
float YawError(const Transform& anchor, const Transform& pivot);

}  // namespace sortie::body
