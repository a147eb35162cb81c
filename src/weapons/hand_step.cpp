#include "src/weapons/hand_step.h"

#include <cmath>
#include <optional>

#include "engine/core/transform.h"
#include "engine/math/mathx.h"
#include "src/character/controller.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::IKHelper {
namespace {

using CameraType = CharacterHelper::CameraType;
using WeaponsHelper::HandState;
using WeaponsHelper::WeaponWeight;

constexpr float kArrivedMetres = 0.01f;  // on every axis
constexpr float kArrivedDegrees = 1;
constexpr float kAimRotationRate = 10;    // slerp factor per second and unit of speed
constexpr float kOtherRotationRate = 4;
constexpr float kLeftRotationRate = 10;   // the left target's, per second

// Wall and crouch transition speeds by the weapon's weight, metres per second.
float WallSpeed(WeaponWeight weight) {
    switch (weight) {
        case WeaponWeight::Medium: return 0.9f;
        case WeaponWeight::Heavy: return 0.7f;
        default: return 1.2f;
    }
}
float CrouchSpeed(WeaponWeight weight) {
    switch (weight) {
        case WeaponWeight::Medium: return 1.1f;
        case WeaponWeight::Heavy: return 1.0f;
        default: return 1.2f;
    }
}

// One transition's move this frame.
struct Move {
    HandsPose to;
    bool leftHand = false;  // the left target moves too (else it hangs or stays)
    bool instant = false;   // set at once, finished after kInstantMoveSeconds
    float speed = 1;        // metres per second; also scales the right target's turn
    float rotationRate = kOtherRotationRate;
};

bool Arrived(const Transform& t, const Vec3& position, const Quat& rotation) {
    const Vec3 d = t.localPosition() - position;
    return std::fabs(d.x) <= kArrivedMetres && std::fabs(d.y) <= kArrivedMetres &&
           std::fabs(d.z) <= kArrivedMetres &&
           mathx::AngleBetween(t.localRotation(), rotation) <= kArrivedDegrees;
}

// One smooth step of `t` toward the local pose; true (and snapped) once it has arrived.
bool StepToward(Transform& t, const Vec3& position, const Vec3& euler, float maxMetres,
                float rotationFactor) {
    const Quat rotation = mathx::Euler(euler);
    t.SetLocalPosition(mathx::MoveTowards(t.localPosition(), position, maxMetres));
    t.SetLocalRotation(mathx::Slerp(t.localRotation(), rotation, mathx::Clamp01(rotationFactor)));
    if (!Arrived(t, position, rotation)) return false;
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    return true;
}

// The live targets are moved in TopBody's frame; a target left on a hand bone by the pinning
// of the hands IK is brought back under TopBody (keeping its world pose) first.
void UnderTopBody(Transform* t, Transform& top) {
    if (t && t->parent() != &top) t->SetParent(&top, true);
}

// Moves the live targets one frame; true when the transition has finished.
bool MovingIKObject(WeaponController& w, const Move& m, float& timer, float dt) {
    Transform* top = w.BodyObjects.TopBody.get();
    Transform* right = w.IkObjects.RightObject.get();
    Transform* left = w.IkObjects.LeftObject.get();
    if (!top || !right) return true;
    UnderTopBody(right, *top);
    const bool moveLeft = m.leftHand && left;
    if (moveLeft) UnderTopBody(left, *top);

    if (m.instant) {
        timer += dt;
        right->SetLocalPosition(m.to.rightPosition);
        right->SetLocalEulerAngles(m.to.rightRotation);
        if (moveLeft) {
            left->SetLocalPosition(m.to.leftPosition);
            left->SetLocalEulerAngles(m.to.leftRotation);
        }
        return timer >= kInstantMoveSeconds;
    }
    bool arrived = StepToward(*right, m.to.rightPosition, m.to.rightRotation, dt * m.speed,
                              m.rotationRate * m.speed * dt);
    if (moveLeft)
        arrived &= StepToward(*left, m.to.leftPosition, m.to.leftRotation, dt * m.speed,
                              kLeftRotationRate * dt);
    return arrived;
}

bool FirstPerson(const Controller& c) { return c.TypeOfCamera == CameraType::FirstPerson; }

// The preset turns the hand IK off for the character's stance.
bool StanceOff(const Controller& c, const WeaponsHelper::WeaponInfo& p) {
    return c.isCrouch ? p.disableIkInCrouchState : p.disableIkInNormalState;
}

// The crouch pose applies: crouched outside first person, with crouch hands in the preset.
bool CrouchPose(const WeaponController& w, const Controller& c, const WeaponsHelper::WeaponInfo& p) {
    return c.isCrouch && !FirstPerson(c) && w.CanUseCrouchIK && !p.disableIkInCrouchState;
}

// The aim transition's goal: the aim pose while aiming, else the stance's pose; none when the
// preset turns the IK off for the stance in third person or top-down (the inventory's IK pass
// ends that transition once the hands layer has faded out).
std::optional<HandsPose> AimGoal(const WeaponController& w, const Controller& c,
                                 const WeaponsHelper::WeaponInfo& p) {
    if (w.isAimEnabled) return PoseOf(p, HandState::Aim);
    if (CrouchPose(w, c, p)) return PoseOf(p, HandState::Crouch);
    if (!StanceOff(c, p) || FirstPerson(c)) return PoseOf(p, HandState::Norm);
    return std::nullopt;
}

HandsPose WallGoal(const WeaponController& w, const Controller& c, const WeaponsHelper::WeaponInfo& p) {
    if (w.DetectObject) return PoseOf(p, HandState::Wall);
    if (w.isAimEnabled && w.CanUseAimIK) return PoseOf(p, HandState::Aim);
    if (c.isCrouch && !FirstPerson(c) && w.CanUseCrouchIK) return PoseOf(p, HandState::Crouch);
    // Standing in any view (the top-down view never crouches).
    return PoseOf(p, HandState::Norm);
}

// The crouch transition's goal; none when the preset turns the IK off for the stance.
std::optional<HandsPose> CrouchGoal(const WeaponController& w, const Controller& c,
                                    const WeaponsHelper::WeaponInfo& p) {
    if (w.ActiveCrouchHands) return PoseOf(p, HandState::Crouch);
    if (!StanceOff(c, p)) return PoseOf(p, HandState::Norm);
    return std::nullopt;
}

void SetAimPosition(WeaponController& w, Controller& c, const WeaponsHelper::WeaponInfo& p, float dt) {
    if (!w.CanUseIK) {
        w.setHandsPositionsAim = true;  // no hand IK: nothing to move, nothing to wait for
        return;
    }
    const std::optional<HandsPose> goal = AimGoal(w, c, p);
    if (!goal) return;
    const bool thirdPerson = c.TypeOfCamera == CameraType::ThirdPerson;
    const Move m{*goal, w.numberOfUsedHands == 1,
                 thirdPerson && (p.disableIkInNormalState || c.isCrouch), w.setAimSpeed,
                 kAimRotationRate};
    if (MovingIKObject(w, m, w.aimTimer, dt)) w.setHandsPositionsAim = true;
}

// The end of an aim transition, however it ended (here or in the inventory's IK pass).
void FinishAim(WeaponController& w, Controller& c) {
    w.aimTimeout = true;
    w.ActiveCrouchHands = c.isCrouch;
    weapons::SetAnimBool(&c, "CanWalkWithWeapon", true);
    w.aimTimer = 0;
    if (w.wasSetSwitchToFP) {
        w.switchToFpCamera = true;
        w.wasSetSwitchToFP = false;
    }
}

void SetWallPosition(WeaponController& w, Controller& c, const WeaponsHelper::WeaponInfo& p, float dt) {
    if (w.CanUseIK) {
        const Move m{WallGoal(w, c, p), w.numberOfUsedHands == 1, false, WallSpeed(w.Weight)};
        float unusedTimer = 0;
        if (!MovingIKObject(w, m, unusedTimer, dt)) return;
    }
    w.setHandsPositionsObjectDetection = true;
    w.ActiveCrouchHands = c.isCrouch;
}

void SetCrouchPosition(WeaponController& w, Controller& c, const WeaponsHelper::WeaponInfo& p, float dt) {
    const std::optional<HandsPose> goal = w.CanUseCrouchIK ? CrouchGoal(w, c, p) : std::nullopt;
    if (!goal) {
        w.setHandsPositionsCrouch = true;  // no pose to go to: nothing to wait for
        return;
    }
    const bool instant = w.setCrouchHandsFirstly;
    const Move m{*goal, instant && p.disableIkInNormalState && !p.disableIkInCrouchState, instant,
                 CrouchSpeed(w.Weight)};
    if (!MovingIKObject(w, m, w.crouchTimer, dt)) return;
    w.setHandsPositionsCrouch = true;
    if (instant) {
        w.setCrouchHandsFirstly = false;
        w.crouchTimer = 0;
    }
}

// The pose the targets are in now, for a transition that starts from it.
HandsPose CurrentPose(const WeaponController& w, const Controller& c, const WeaponsHelper::WeaponInfo& p) {
    if (w.isAimEnabled) return PoseOf(p, HandState::Aim);
    if (c.isCrouch) return PoseOf(p, HandState::Crouch);
    return PoseOf(p, HandState::Norm);
}

}  // namespace

void ManageHandsPositions(WeaponController& w, float dt) {
    Controller* c = w.Controller.get();
    const WeaponsHelper::WeaponInfo* p = w.CurrentPreset();
    if (!c || !p) return;
    if (!w.setHandsPositionsAim && w.setHandsPositionsCrouch && w.setHandsPositionsObjectDetection)
        SetAimPosition(w, *c, *p, dt);
    if (w.setHandsPositionsAim && !w.aimTimeout) FinishAim(w, *c);
    if (!w.setHandsPositionsObjectDetection && w.setHandsPositionsCrouch && w.setHandsPositionsAim)
        SetWallPosition(w, *c, *p, dt);
    if (!w.setHandsPositionsCrouch && w.setHandsPositionsObjectDetection && w.setHandsPositionsAim)
        SetCrouchPosition(w, *c, *p, dt);
}

void SmoothPositionChange(Transform& target, const Vec3& position, const Vec3& rotation,
                          Transform& parent, float dt) {
    if (target.parent() != &parent) target.SetParent(&parent, true);
    target.SetLocalPosition(mathx::MoveTowards(target.localPosition(), position, dt * kStartStepRate));
    target.SetLocalRotation(mathx::Slerp(target.localRotation(), mathx::Euler(rotation),
                                         mathx::Clamp01(dt * kStartStepRate)));
}

void ChangeIKPosition(WeaponController& w, const HandsPose& from, float dt) {
    Transform* top = w.BodyObjects.TopBody.get();
    Transform* right = w.IkObjects.RightObject.get();
    Transform* left = w.IkObjects.LeftObject.get();
    if (!top || !right) return;
    SmoothPositionChange(*right, from.rightPosition, from.rightRotation, *top, dt);
    if (!left) return;
    if (w.numberOfUsedHands == 1)
        SmoothPositionChange(*left, from.leftPosition, from.leftRotation, *top, dt);
    else if (left->parent() != right)
        left->SetParent(right, true);
}

void EnterWallPose(WeaponController& w, float dt) {
    w.DetectObject = true;
    w.setHandsPositionsObjectDetection = false;
    const Controller* c = w.Controller.get();
    const WeaponsHelper::WeaponInfo* p = w.CurrentPreset();
    if (c && p) ChangeIKPosition(w, CurrentPose(w, *c, *p), dt);
}

void LeaveWallPose(WeaponController& w, float dt) {
    w.DetectObject = false;
    w.setHandsPositionsObjectDetection = false;
    const WeaponsHelper::WeaponInfo* p = w.CurrentPreset();
    Transform* top = w.BodyObjects.TopBody.get();
    if (!p || !top) return;
    const HandsPose wall = PoseOf(*p, HandState::Wall);
    if (Transform* right = w.IkObjects.RightObject.get())
        SmoothPositionChange(*right, wall.rightPosition, wall.rightRotation, *top, dt);
    if (Transform* left = w.IkObjects.LeftObject.get(); left && w.numberOfUsedHands == 1)
        SmoothPositionChange(*left, wall.leftPosition, wall.leftRotation, *top, dt);
}

}  // namespace sortie::IKHelper
