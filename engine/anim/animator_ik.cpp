// Animator: the IK passes (OnAnimatorIK, then look-at and the two-bone limb goals).
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/two_bone_ik_job.h"
#include "engine/core/game_object.h"

namespace sortie {
namespace {

using B = HumanBodyBones;

// One arm or leg as three joints from the body outwards. SolveIK bends at `lower` to bring `end`
// to its goal.
struct Limb {
    B upper, lower, end;
};

// By AvatarIKGoal; the hint with the same index bends the same limb.
constexpr Limb kLimbs[4] = {
    {B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot},
    {B::RightUpperLeg, B::RightLowerLeg, B::RightFoot},
    {B::LeftUpperArm, B::LeftLowerArm, B::LeftHand},
    {B::RightUpperArm, B::RightLowerArm, B::RightHand},
};

// The clamp keeps a value cast from outside the enum inside goals_ and kLimbs: 7 gives 3, the
// right hand.
int GoalIndex(AvatarIKGoal g) {
    return std::clamp(static_cast<int>(g), 0, 3);
}
int HintIndex(AvatarIKHint h) {
    return std::clamp(static_cast<int>(h), 0, 3);
}

}  // namespace

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    // A NaN or infinite goal is dropped whole, so the last good one and its set flag stay in
    // force.
    if (!mathx::IsFinite(position)) return;
    goals_[GoalIndex(goal)].position = position;
    goals_[GoalIndex(goal)].positionSet = true;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
    if (!mathx::IsFinite(rotation)) return;
    // Kept at unit length because SolveIK slerps toward it as it stands.
    goals_[GoalIndex(goal)].rotation = glm::normalize(rotation);
    goals_[GoalIndex(goal)].rotationSet = true;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    if (std::isfinite(weight)) goals_[GoalIndex(goal)].positionWeight = mathx::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (std::isfinite(weight)) goals_[GoalIndex(goal)].rotationWeight = mathx::Clamp01(weight);
}

Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    const IKGoal& g = goals_[GoalIndex(goal)];
    // Before a goal is set, callers get the end bone's present world position, or the origin when
    // that bone is unmapped.
    if (g.positionSet) return g.position;
    Transform* end = GetBoneTransform(kLimbs[GoalIndex(goal)].end);
    return end ? end->position() : Vec3(0);
}

Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
    const IKGoal& g = goals_[GoalIndex(goal)];
    if (g.rotationSet) return g.rotation;
    Transform* end = GetBoneTransform(kLimbs[GoalIndex(goal)].end);
    return end ? end->rotation() : QuatIdentity();
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].positionWeight;
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].rotationWeight;
}

void Animator::SetIKHintPosition(AvatarIKHint hint, const Vec3& position) {
    if (mathx::IsFinite(position)) hints_[HintIndex(hint)].position = position;
}

void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    if (std::isfinite(weight)) hints_[HintIndex(hint)].weight = mathx::Clamp01(weight);
}

Vec3 Animator::GetIKHintPosition(AvatarIKHint hint) const {
    return hints_[HintIndex(hint)].position;
}

float Animator::GetIKHintPositionWeight(AvatarIKHint hint) const {
    return hints_[HintIndex(hint)].weight;
}

void Animator::SetLookAtPosition(const Vec3& position) {
    if (mathx::IsFinite(position)) lookAtPosition_ = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    // The sum is non-finite if one argument is NaN or infinite, so a single bad argument rejects
    // the whole call and no weight is changed.
    if (!std::isfinite(weight + bodyWeight + headWeight + eyesWeight + clampWeight)) return;
    lookAtWeight_ = mathx::Clamp01(weight);
    lookAtBody_ = mathx::Clamp01(bodyWeight);
    lookAtHead_ = mathx::Clamp01(headWeight);
    lookAtEyes_ = mathx::Clamp01(eyesWeight);
    lookAtClamp_ = mathx::Clamp01(clampWeight);
}

// Works layer by layer: the handlers set goals and weights, then look-at and limbs are solved on
// the bones. Layers share the same goals, so a later IK layer solves again from the pose the
// earlier one left.
void Animator::RunIKPasses() {
    // Becomes null if a handler destroys this animator. It is tested before members are touched
    // again.
    const Ref<Animator> self(this);
    const auto controller = active_;  // kept alive: a handler may replace it
    if (!controller) return;
    const auto& defs = controller->graph->layers;
    for (int l = 0; l < static_cast<int>(defs.size()) && self; ++l) {
        if (!defs[l].ikPass) continue;
        const auto& comps = gameObject().components();
        // Walked by index with the size read each time, since a handler may add or remove
        // components during the loop.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!(c->phases() & kPhaseAnimatorIK) || !c->enabled() || !c->started() ||
                c->destroyPending())
                continue;
            c->OnAnimatorIK(l);
            if (!self) return;
        }
        // `l` and `defs` belong to the controller held at the start, so the remaining layers are
        // dropped once a handler has switched to another.
        if (active_ != controller) return;
        // Look-at goes first because turning the spine carries the arms along. The hand goals are
        // then solved from where the shoulders ended up.
        SolveLookAt();
        SolveIK();
    }
}

void Animator::SolveIK() {
    for (int g = 0; g < 4; ++g) {
        const IKGoal& goal = goals_[g];
        // A limb with both weights at 0 keeps its animated pose.
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        Transform* upper = GetBoneTransform(kLimbs[g].upper);
        Transform* lower = GetBoneTransform(kLimbs[g].lower);
        Transform* end = GetBoneTransform(kLimbs[g].end);
        // All three bones must be mapped, even for a goal that only rotates the end bone.
        if (!upper || !lower || !end) continue;
        // The set flag matters as well as the weight: without it, a weight alone would pull the
        // limb toward the default position at the world origin.
        if (goal.positionWeight > 0 && goal.positionSet) {
            TwoBoneIKJob job;
            job.start = upper->position();
            job.mid = lower->position();
            job.end = end->position();
            job.target = goal.position;
            job.weight = goal.positionWeight;
            const IKHint& hint = hints_[g];
            // The pole blends from the limb's present bend direction to the hint's. Both are
            // normalized, so the hint's distance does not count, only its direction from the upper
            // joint.
            if (hint.weight > 0)
                job.pole = glm::mix(mathx::Normalized(job.mid - job.start),
                                    mathx::Normalized(hint.position - job.start), hint.weight);
            Quat startFix, midFix;
            job.startCorrection = &startFix;
            job.midCorrection = &midFix;
            // When the job reports failure the corrections are not used and the limb stays as
            // animated.
            if (job.Run()) {
                upper->SetRotation(startFix * upper->rotation());
                // Read after the upper bone has turned, so the lower bone's rotation already
                // includes startFix and midFix goes on top of it.
                lower->SetRotation(midFix * lower->rotation());
            }
        }
        // Comes after the position solve, which swings the end bone along with its parents.
        // Setting its world rotation earlier would be undone by that.
        if (goal.rotationWeight > 0 && goal.rotationSet)
            end->SetRotation(mathx::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
}

// Turns body, head and eyes in that order. Each turn is written to the bones at once, so the next
// one measures only the angle still left.
void Animator::SolveLookAt() {
    if (lookAtWeight_ <= 0) return;
    // Default clamp 0.5 allows 90 degrees, 0 allows 180 and 1 allows none.
    const float maxDegrees = (1 - lookAtClamp_) * 180.0f;
    // Turns `bone` by `share` of the rotation that points `axisBone`'s look axis at the target.
    auto turn = [&](B bone, B axisBone, float share) {
        Transform* t = GetBoneTransform(bone);
        Transform* a = GetBoneTransform(axisBone);
        if (!t || !a || share <= 0) return;
        const Vec3 look = a->rotation() * lookAxis_[static_cast<int>(axisBone)];
        const Vec3 want = lookAtPosition_ - a->position();
        // A target on top of the bone gives no direction to turn to.
        if (glm::length(want) < 1e-5f) return;
        Quat full = mathx::FromToRotation(look, want);
        full = mathx::RotateTowards(QuatIdentity(), full, maxDegrees);
        // The rotation is in world space, so it is applied on the left of the bone's world
        // rotation.
        t->SetRotation(glm::normalize(mathx::Slerp(QuatIdentity(), full, share) * t->rotation()));
    };
    std::vector<B> body;
    for (B b : {B::Spine, B::Chest, B::UpperChest})
        if (GetBoneTransform(b)) body.push_back(b);
    // Without a head the body bones aim the neck instead, and the head turn below does nothing.
    const B headAxis = GetBoneTransform(B::Head) ? B::Head : B::Neck;
    // The divisor shrinks because each bone sees only the remaining angle. With three bones at
    // full weight the shares are 1/3, 1/2 and 1: of 90 degrees each takes about 30, leaving 60,
    // then 30, then 0.
    for (size_t i = 0; i < body.size(); ++i)
        turn(body[i], headAxis, lookAtWeight_ * lookAtBody_ / static_cast<float>(body.size() - i));
    turn(B::Head, B::Head, lookAtWeight_ * lookAtHead_);
    turn(B::LeftEye, B::LeftEye, lookAtWeight_ * lookAtEyes_);
    turn(B::RightEye, B::RightEye, lookAtWeight_ * lookAtEyes_);
}

}  // namespace sortie
