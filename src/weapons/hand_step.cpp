#include "src/weapons/hand_step.h"

#include "engine/core/transform.h"
#include "engine/math/mathx.h"
#include "src/weapons/ik_targets.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::IKHelper {
namespace {

constexpr float kArrivedMetres = 0.005f;
constexpr float kArrivedDegrees = 1.0f;
constexpr float kPositionSpeed = 8;  // per second, fraction of the remaining distance

// Moves `t` (a child of `top`) toward the local pose; true when it has arrived.
bool MoveToward(Transform* t, Transform& top, const Vec3& position, const Vec3& euler,
                float positionFactor, float rotationFactor) {
    if (!t) return true;
    const Vec3 worldTarget = top.TransformPoint(position);
    const Quat rotationTarget = top.rotation() * mathx::Euler(euler);
    const Vec3 p = mathx::Lerp(t->position(), worldTarget, positionFactor);
    const Quat r = mathx::Slerp(t->rotation(), rotationTarget, rotationFactor);
    const bool arrived = glm::length(p - worldTarget) <= kArrivedMetres &&
                         mathx::AngleBetween(r, rotationTarget) <= kArrivedDegrees;
    t->SetPositionAndRotation(arrived ? worldTarget : p, arrived ? rotationTarget : r);
    return arrived;
}

// One frame of a transition; true when it has finished.
bool Step(WeaponController& w, float dt, float rotationSpeed) {
    const WeaponsHelper::WeaponInfo* preset = w.CurrentPreset();
    Transform* top = w.BodyObjects.TopBody.get();
    if (!preset || !top) return true;
    const HandsPose pose = TargetPose(w, *preset);
    const float pf = mathx::Clamp01(dt * kPositionSpeed * w.setAimSpeed);
    const float rf = mathx::Clamp01(dt * rotationSpeed);
    bool arrived = MoveToward(w.IkObjects.RightObject.get(), *top, pose.rightPosition,
                              pose.rightRotation, pf, rf);
    arrived &= MoveToward(w.IkObjects.LeftObject.get(), *top, pose.leftPosition,
                          pose.leftRotation, pf, rf);
    if (arrived) PlaceAllIKObjects(w, *preset, false, w.Controller ? w.Controller->DirectionObject.get() : nullptr);
    return arrived;
}

}  // namespace

void ManageHandsPositions(WeaponController& w, float dt) {
    if (!w.setHandsPositionsAim && w.setHandsPositionsCrouch && w.setHandsPositionsObjectDetection) {
        if (Step(w, dt, 10)) {
            w.setHandsPositionsAim = true;
            w.setCrouchHandsFirstly = true;
            w.aimTimeout = true;
            weapons::SetAnimBool(w.Controller.get(), "CanWalkWithWeapon", true);
        }
        return;
    }
    if (!w.setHandsPositionsObjectDetection && w.setHandsPositionsCrouch && w.setHandsPositionsAim) {
        if (Step(w, dt, 4)) w.setHandsPositionsObjectDetection = true;
        return;
    }
    if (!w.setHandsPositionsCrouch && w.setHandsPositionsObjectDetection && w.setHandsPositionsAim)
        if (Step(w, dt, 4)) w.setHandsPositionsCrouch = true;
}

}  // namespace sortie::IKHelper
