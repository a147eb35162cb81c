/*
 * Decides where the weapon's hand targets belong and puts them there. CheckIK turns a preset into
 * the CanUse flags, TargetPose reads those flags with the weapon's state to pick one set of
 * vectors, and PlaceAllIKObjects applies that set to the two live targets under TopBody. The flags
 * live on the weapon, so CheckIK has to run for a preset before TargetPose can choose correctly
 * from it. CreateObjects must also come first, because placing skips targets that do not exist.
 */
#include "src/weapons/ik_targets.h"

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/math/mathx.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::IKHelper {
namespace {

// A target that is already set is kept, so repeated calls add no second object.
void MakeTarget(WeaponController& w, Ref<Transform>& target, const char* name) {
    if (target) return;
    GameObject* go = w.world().CreateObject(name, &w.transform());
    go->SetLayer(Layers::NameToLayer("Character"));
    target = Ref<Transform>(&go->transform());
}

void PlaceIKObject(Transform* target, const Vec3& position, const Vec3& rotation,
                   Transform& topBody, Transform* hand, Transform* dirObj, bool right) {
    if (!target) return;
    // Both vectors must be exactly zero to count as unset; a zero position with a non-zero
    // rotation is still applied as a local pose. The test is per hand: a preset with only right
    // aim vectors makes aim usable, and the left target then falls back to the left hand bone.
    if (position == Vec3(0) && rotation == Vec3(0)) {
        if (hand) target->SetPosition(hand->position());
        target->SetParent(&topBody);
        if (dirObj) {
            // The up vector is mirrored for the left hand, so the two targets are rolled half a
            // turn apart about the same forward axis.
            const Vec3 up = right ? dirObj->right() : -dirObj->right();
            target->SetRotation(mathx::LookRotation(dirObj->forward(), up));
        }
        return;
    }
    // Parenting comes first because the preset's vectors are local to TopBody, not to the weapon
    // the target was created under.
    target->SetParent(&topBody);
    target->SetLocalPosition(position);
    target->SetLocalEulerAngles(rotation);
}

}  // namespace

HandsPose PoseOf(const WeaponsHelper::WeaponInfo& p, WeaponsHelper::HandState state) {
    using WeaponsHelper::HandState;
    switch (state) {
        case HandState::Aim:
            return {p.RightAimPosition, p.RightAimRotation, p.LeftAimPosition, p.LeftAimRotation};
        case HandState::Wall:
            return {p.RightHandWallPosition, p.RightHandWallRotation, p.LeftHandWallPosition,
                    p.LeftHandWallRotation};
        case HandState::Crouch:
            return {p.RightCrouchHandPosition, p.RightCrouchHandRotation, p.LeftCrouchHandPosition,
                    p.LeftCrouchHandRotation};
        case HandState::Norm:
        case HandState::None:
            break;
    }
    return {p.RightHandPosition, p.RightHandRotation, p.LeftHandPosition, p.LeftHandRotation};
}

// A mode the preset cannot serve is passed over rather than ending the search: aiming while
// crouched, with no aim vectors, gives the crouch pose. The normal pose is not gated by CanUseIK.
HandsPose TargetPose(const WeaponController& w, const WeaponsHelper::WeaponInfo& p) {
    using WeaponsHelper::HandState;
    if (w.CanUseAimIK && w.isAimEnabled) return PoseOf(p, HandState::Aim);
    if (w.CanUseWallIK && w.DetectObject) return PoseOf(p, HandState::Wall);
    if (w.CanUseCrouchIK && w.ActiveCrouchHands) return PoseOf(p, HandState::Crouch);
    return PoseOf(p, HandState::Norm);
}

void CheckIK(WeaponController& w, const WeaponsHelper::WeaponInfo& p) {
    w.CanUseElbowIK = p.HasElbows();
    w.CanUseIK = p.HasNormal();
    w.CanUseAimIK = p.HasAim();
    w.CanUseWallIK = p.HasWall();
    w.CanUseCrouchIK = p.HasCrouch();
}

void CreateObjects(WeaponController& w) {
    auto& o = w.IkObjects;
    MakeTarget(w, o.RightObject, "Right Hand Object");
    MakeTarget(w, o.LeftObject, "Left Hand Object");
    MakeTarget(w, o.RightAimObject, "Right Aim Object");
    MakeTarget(w, o.LeftAimObject, "Left Aim Object");
    MakeTarget(w, o.RightCrouchObject, "Right Crouch Object");
    MakeTarget(w, o.LeftCrouchObject, "Left Crouch Object");
    MakeTarget(w, o.RightWallObject, "Right Hand Wall Object");
    MakeTarget(w, o.LeftWallObject, "Left Hand Wall Object");
    MakeTarget(w, o.RightElbowObject, "Right Elbow Object");
    MakeTarget(w, o.LeftElbowObject, "Left Elbow Object");
}

void PlaceAllIKObjects(WeaponController& w, const WeaponsHelper::WeaponInfo& p, bool,
                       Transform* dirObj) {
    Transform* top = w.BodyObjects.TopBody.get();
    if (!top) return;
    Transform* rightHand = w.BodyObjects.RightHand.get();
    Transform* leftHand = w.BodyObjects.LeftHand.get();
    Transform* right = w.IkObjects.RightObject.get();
    Transform* left = w.IkObjects.LeftObject.get();

    const HandsPose pose = TargetPose(w, p);
    PlaceIKObject(right, pose.rightPosition, pose.rightRotation, *top, rightHand, dirObj, true);
    PlaceIKObject(left, pose.leftPosition, pose.leftRotation, *top, leftHand, dirObj, false);
    // Elbow hints have no fallback to a bone: a zero position puts the hint at TopBody's origin.
    for (auto [elbow, position] : {std::pair{w.IkObjects.RightElbowObject.get(), p.RightElbowPosition},
                                   std::pair{w.IkObjects.LeftElbowObject.get(), p.LeftElbowPosition}}) {
        if (!elbow) continue;
        elbow->SetParent(top);
        elbow->SetLocalPosition(position);
    }
}

}  // namespace sortie::IKHelper
