#include "src/character/ik_feet.h"

#include <algorithm>
#include <typeindex>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "src/character/controller.h"
#include "src/game/helper.h"

namespace sortie::IKHelper {
namespace {

// Layer 0 states in which the feet leave the ground: the feet weight fades out there.
constexpr const char* kAirStates[] = {"Jumple_Idle",  "Jump_Movemement_L",  "Falling Loop",
                                      "Jump_Land_Hard", "Jump_Land_Walk Loop", "Start Falling"};
constexpr float kWeightFadeRate = 5;  // per second, of the remaining weight

struct Foot {
    HumanBodyBones bone;
    AvatarIKGoal goal;
    const char* curve;  // the clips' float curve weighting the ground rotation
    Vec3& rayStart;
    Vec3& ground;
    Quat& groundRotation;
    float& offset;
};

Foot FootOf(FeetIKVariables& v, FootSide side) {
    if (side == FootSide::Right)
        return {HumanBodyBones::RightFoot, AvatarIKGoal::RightFoot, "RightFoot", v.RightFootPosition,
                v.RightFootIKPosition, v.RightFootIKRotation, v.LastRightFootPosition};
    return {HumanBodyBones::LeftFoot, AvatarIKGoal::LeftFoot, "LeftFoot", v.LeftFootPosition,
            v.LeftFootIKPosition, v.LeftFootIKRotation, v.LastLeftFootPosition};
}

// Characters, their weapons and enemies move: a foot never stands on them.
bool IsMovingBody(const GameObject& root) {
    for (const auto& c : root.components()) {
        const TypeInfo* type = TypeRegistry::Global().Find(std::type_index(typeid(*c)));
        if (!type) continue;
        if (type->name == "Controller" || type->name == "WeaponController" ||
            type->name == "EnemyController")
            return true;
    }
    return false;
}

bool InAir(const Controller& c) {
    const Animator* a = c.anim.get();
    if (!c.isJump || !a) return false;
    const AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    for (const char* name : kAirStates)
        if (state.IsName(name)) return true;
    return false;
}

void UpdateFeetWeight(Controller& c, float dt) {
    float& w = c.SmoothIKSwitch;
    if (c.TypeOfCamera == CharacterHelper::CameraType::FirstPerson) {
        if (!c.isJump) w = 1;
        return;
    }
    if (InAir(c))
        w = w > 0.1f ? mathx::Lerp(w, 0.0f, dt * kWeightFadeRate) : 0.0f;
    else
        w = w < 0.9f ? mathx::Lerp(w, 1.0f, dt * kWeightFadeRate) : 1.0f;
}

bool HasGround(const Vec3& ground) { return ground != Vec3(0); }

}  // namespace

void AdjustFeetTarget(Controller& c, FootSide side) {
    Foot foot = FootOf(c.IKVariables, side);
    Transform* bone = c.anim ? c.anim->GetBoneTransform(foot.bone) : nullptr;
    if (!bone) return;
    foot.rayStart = bone->position();
    foot.rayStart.y = c.transform().position().y + c.IKVariables.heightFromGroundRaycast;
}

void FeetPositionSolver(Controller& c, FootSide side) {
    FeetIKVariables& v = c.IKVariables;
    Foot foot = FootOf(v, side);
    RaycastHit hit;
    if (!Physics::Raycast(foot.rayStart, Vec3(0, -1, 0), hit,
                          v.raycastDownDistance + v.heightFromGroundRaycast, Helper::layerMask())) {
        foot.ground = Vec3(0);
        return;
    }
    if (hit.transform && IsMovingBody(hit.transform->root().gameObject())) return;
    foot.ground = Vec3(foot.rayStart.x, hit.point.y + v.pelvisOffset, foot.rayStart.z);
    foot.groundRotation = mathx::FromToRotation(Vec3(0, 1, 0), hit.normal) * c.transform().rotation();
}

void MoveFeetToIkPoint(Controller& c, FootSide side) {
    Animator* a = c.anim.get();
    if (!a) return;
    FeetIKVariables& v = c.IKVariables;
    Foot foot = FootOf(v, side);
    Transform* bone = a->GetBoneTransform(foot.bone);
    if (!bone) return;
    // The clip's pose of this frame (the goal set last frame would feed back on itself).
    const Vec3 clipPosition = bone->position();
    const Quat clipRotation = bone->rotation();
    if (!HasGround(foot.ground)) {
        a->SetIKPosition(foot.goal, clipPosition);
        a->SetIKRotation(foot.goal, clipRotation);
        return;
    }
    const Transform& body = c.transform();
    const float groundHeight = body.InverseTransformPoint(foot.ground).y;
    foot.offset = mathx::Lerp(foot.offset, groundHeight, v.feetToIKPositionSpeed);
    a->SetIKPosition(foot.goal, clipPosition + body.up() * foot.offset);
    // The ground's tilt applied to the clip's foot (the bone's own axes need not be the
    // character's).
    const Quat tilt = foot.groundRotation * glm::inverse(body.rotation());
    a->SetIKRotation(foot.goal, tilt * clipRotation);
}

void FeetIKPass(Controller& c, float dt) {
    Animator* a = c.anim.get();
    if (!a) return;
    FeetIKVariables& v = c.IKVariables;
    if (!c.isMultiplayerCharacter) UpdateFeetWeight(c, dt);
    const float weight = c.SmoothIKSwitch;

    // The goals from the clip pose first: the body's drop below moves the feet with it.
    for (FootSide side : {FootSide::Right, FootSide::Left}) {
        const Foot foot = FootOf(v, side);
        a->SetIKPositionWeight(foot.goal, weight);
        a->SetIKRotationWeight(foot.goal, a->HasParameter(foot.curve, AnimatorParameterType::Float) ? a->GetFloat(foot.curve) : 0);
        MoveFeetToIkPoint(c, side);
    }
    // The body sinks by the lower foot's drop so that both feet reach their ground.
    // Ground deeper than a step (a ledge's edge) does not pull the body down.
    float drop = 0;
    for (FootSide side : {FootSide::Right, FootSide::Left}) {
        const Foot foot = FootOf(v, side);
        if (!HasGround(foot.ground)) continue;
        const float height = c.transform().InverseTransformPoint(foot.ground).y;
        if (height >= -v.maxBodyDrop) drop = std::min(drop, height);
    }
    v.bodyOffset = mathx::Lerp(v.bodyOffset, drop, v.feetToIKPositionSpeed);
    Transform* hips = c.BodyObjects.Hips.get();
    if (hips && weight > 0 && v.bodyOffset < 0)
        hips->SetPosition(hips->position() + c.transform().up() * (v.bodyOffset * weight));
}

}  // namespace sortie::IKHelper
