/*
 * Poses the hands of the character's animator around the held weapon. In each working pass IKPass
 * first has the fingers bent by the preset's angles, then, when the weapon may use IK, has the
 * hands sent to its two targets. Nothing is stored here between calls: what lasts is the
 * animator's goals and hints and the parents given to the targets. The targets are therefore
 * parented before their positions are read as goals.
 */
#include "src/inventory/ik_hands.h"

#include "engine/anim/animator.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::IKHelper {
namespace {

using B = HumanBodyBones;

// Fingers and thumbs have separate tables because the preset gives each group its own angles.
constexpr B kRightFingers[] = {B::RightIndexProximal,  B::RightIndexIntermediate,  B::RightIndexDistal,
                               B::RightMiddleProximal, B::RightMiddleIntermediate, B::RightMiddleDistal,
                               B::RightRingProximal,   B::RightRingIntermediate,   B::RightRingDistal,
                               B::RightLittleProximal, B::RightLittleIntermediate, B::RightLittleDistal};
constexpr B kLeftFingers[] = {B::LeftIndexProximal,  B::LeftIndexIntermediate,  B::LeftIndexDistal,
                              B::LeftMiddleProximal, B::LeftMiddleIntermediate, B::LeftMiddleDistal,
                              B::LeftRingProximal,   B::LeftRingIntermediate,   B::LeftRingDistal,
                              B::LeftLittleProximal, B::LeftLittleIntermediate, B::LeftLittleDistal};
constexpr B kRightThumb[] = {B::RightThumbProximal, B::RightThumbIntermediate, B::RightThumbDistal};
constexpr B kLeftThumb[] = {B::LeftThumbProximal, B::LeftThumbIntermediate, B::LeftThumbDistal};

// The turn is multiplied on the right, so it is about the bone's own axis, on top of the rotation
// it has. A zero angle or a bone the rig lacks changes nothing.
void Turn(Animator& a, B bone, const Vec3& axis, float degrees) {
    if (degrees == 0) return;
    Transform* t = a.GetBoneTransform(bone);
    if (!t) return;
    a.SetBoneLocalRotation(bone, t->localRotation() * mathx::AngleAxis(degrees, axis));
}

template <size_t N>
void TurnAll(Animator& a, const B (&bones)[N], const Vec3& axis, float degrees) {
    for (B bone : bones) Turn(a, bone, axis, degrees);
}

}  // namespace

void HandsIK(WeaponController& w, Animator& a, Transform* left, Transform* right,
             Transform* leftParent, Transform* rightParent, float weight, bool pinObj) {
    const WeaponsHelper::WeaponInfo* preset = w.CurrentPreset();
    Controller* c = w.Controller.get();
    Transform* rightElbow = w.IkObjects.RightElbowObject.get();
    Transform* leftElbow = w.IkObjects.LeftElbowObject.get();
    const bool elbows = w.CanUseElbowIK && preset && !preset->disableElbowIK;
    // The weight is written even when elbows are off: 0 releases a hint that an earlier preset
    // left on.
    const float hintWeight = elbows ? weight : 0;
    a.SetIKHintPositionWeight(AvatarIKHint::RightElbow, rightElbow ? hintWeight : 0);
    a.SetIKHintPositionWeight(AvatarIKHint::LeftElbow, leftElbow ? hintWeight : 0);
    if (elbows) {
        if (rightElbow) a.SetIKHintPosition(AvatarIKHint::RightElbow, rightElbow->position());
        if (leftElbow) a.SetIKHintPosition(AvatarIKHint::LeftElbow, leftElbow->position());
    }

    const bool transitionsDone =
        w.setHandsPositionsAim && w.setHandsPositionsCrouch && w.setHandsPositionsObjectDetection;
    const bool thirdPerson = c && c->TypeOfCamera == CharacterHelper::CameraType::ThirdPerson;
    const bool taken = a.HasParameter("HasWeaponTaken", AnimatorParameterType::Bool) && a.GetBool("HasWeaponTaken");
    // Full weight alone is not enough in third person, where IKPass lets the blend run up to 2
    // before the weapon counts as taken: at 1.4 with "HasWeaponTaken" still false, the targets
    // keep their parents.
    if (transitionsDone && weight >= 1 && (!thirdPerson || taken) && right && left) {
        if (rightParent && right->parent() != rightParent) right->SetParent(rightParent, true);
        const bool shotgunFiring =
            w.isShotgun && a.GetCurrentAnimatorStateInfo(InventoryManager::kFirstPersonHandsLayer)
                               .IsName("Attack");
        // Tested on each pass, so a shotgun's left target moves to `leftParent` while "Attack"
        // plays and back to the right target afterwards. A one-handed weapon uses `leftParent`
        // throughout.
        Transform* leftTo = pinObj && w.numberOfUsedHands != 1 && !shotgunFiring ? right : leftParent;
        if (leftTo && left->parent() != leftTo) left->SetParent(leftTo, true);
    }

    // A weight of exactly 0 goes on and writes zero weights, which frees the hands; a negative one
    // keeps the goals of the last call.
    if (weight < 0) return;
    for (auto [goal, target] : {std::pair{AvatarIKGoal::RightHand, right},
                                std::pair{AvatarIKGoal::LeftHand, left}}) {
        // A hand without a target keeps its earlier goal, while the other is still updated.
        if (!target) continue;
        a.SetIKPositionWeight(goal, weight);
        a.SetIKRotationWeight(goal, weight);
        a.SetIKPosition(goal, target->position());
        a.SetIKRotation(goal, target->rotation());
    }
}

// IKPass passes null during a reload, so the reload clip's own fingers show.
void FingersRotate(const WeaponsHelper::WeaponInfo* p, Animator& a) {
    if (!p) return;
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    const float right[3] = {p->FingersRightX, p->FingersRightY, p->FingersRightZ};
    const float rightThumb[3] = {p->ThumbRightX, p->ThumbRightY, p->ThumbRightZ};
    const float left[3] = {p->FingersLeftX, p->FingersLeftY, p->FingersLeftZ};
    const float leftThumb[3] = {p->ThumbLeftX, p->ThumbLeftY, p->ThumbLeftZ};
    // Index i pairs an axis with its angle, so 1 turns about Y by the Y angles. The joints of a
    // finger get the same angle and their bends add up: 20 degrees on three joints with parallel
    // axes turns the tip 60. Changing the axis order would change the grip, since rotations do not
    // commute.
    for (int i = 0; i < 3; ++i) {
        TurnAll(a, kRightFingers, axes[i], right[i]);
        TurnAll(a, kRightThumb, axes[i], rightThumb[i]);
        TurnAll(a, kLeftFingers, axes[i], left[i]);
        TurnAll(a, kLeftThumb, axes[i], leftThumb[i]);
    }
}

}  // namespace sortie::IKHelper
