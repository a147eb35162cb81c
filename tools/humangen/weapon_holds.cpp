#include "tools/humangen/weapon_holds.h"

#include "tools/humangen/pose_solver.h"
#include "tools/humangen/stance_clips.h"

namespace sortie::humangen {
namespace {

using glm::vec3;

// Goals authored in model space on the standing stance; crouching keeps them on the chest.
struct ModelHold {
    HandGoal right;
    std::optional<HandGoal> left;
    float trunkYaw = 0;    // degrees: the chest turns to bring the support shoulder forward
    float trunkPitch = 0;  // degrees of lean into the weapon
};

// Right palm on a pistol grip: the hand's back up and to the right, fingers forward and down.
HandGoal pistolGrip(vec3 at) {
    return {at, {0, -0.45f, 0.9f}, {-1, 0, 0}, {0.7f, -1, -0.4f}};
}
// Left palm on a carry handle above the gun, fingers over it toward the right.
HandGoal handleGrip(vec3 at) {
    return {at, {0.8f, 0, 0.6f}, {0, -1, 0}, {-0.6f, -1, 0}};
}
// Left palm under a fore-end, fingers across it toward the right.
HandGoal foreGrip(vec3 at) {
    return {at, {0.7f, 0.2f, 0.7f}, {0.1f, 1, 0}, {-0.6f, -1, 0}};
}

ModelHold modelHold(Hold hold, bool aim) {
    switch (hold) {
        case Hold::Rifle:
            // Ready: the rifle level at the chest, stock under the arm; aim: at the cheek.
            return aim ? ModelHold{pistolGrip({0.14f, 1.36f, 0.2f}),
                                   foreGrip({0.12f, 1.385f, 0.52f}), 25, 4}
                       : ModelHold{pistolGrip({0.15f, 1.17f, 0.16f}),
                                   foreGrip({0.14f, 1.195f, 0.48f}), 25, 3};
        case Hold::Pistol:
            // One hand: the arm reaches forward; the left arm hangs.
            return aim ? ModelHold{pistolGrip({0.1f, 1.38f, 0.5f}), std::nullopt, 8, 2}
                       : ModelHold{pistolGrip({0.2f, 1.12f, 0.3f}), std::nullopt, 5, 1};
        case Hold::Heavy:
            // At the hip, the left hand on the carry handle above.
            return aim ? ModelHold{pistolGrip({0.16f, 1.15f, 0.2f}),
                                   handleGrip({0.16f, 1.32f, 0.3f}),
                                   15, 5}
                       : ModelHold{pistolGrip({0.17f, 1.05f, 0.16f}),
                                   handleGrip({0.17f, 1.22f, 0.24f}),
                                   15, -3};
        case Hold::Grenade:
            return {{{0.2f, 1.2f, aim ? 0.2f : 0.26f}, {0, 0.3f, 1}, {-0.5f, 0.8f, 0}, {0.7f, -1, -0.3f}},
                    std::nullopt, 0, 2};
        case Hold::Knife:
            break;
    }
    return {{{0.2f, 1.1f, aim ? 0.32f : 0.26f}, {0, -0.2f, 1}, {-1, 0, 0}, {0.7f, -1, -0.3f}},
            std::nullopt, 0, 4};
}

}  // namespace

Pose solveHeld(const HoldPose& hold, const BodyParams& body, vec3 rightOffset, vec3 leftOffset) {
    Pose pose = solvePose(body);
    HandGoal right = hold.right;
    right.grip += rightOffset;
    reachHand(pose, Side::Right, right);
    if (hold.left) {
        HandGoal left = *hold.left;
        left.grip += leftOffset;
        reachHand(pose, Side::Left, left);
    }
    return pose;
}

HoldPose holdPose(Hold hold, HoldStance stance) {
    const bool aim = stance == HoldStance::Aim || stance == HoldStance::CrouchAim;
    const bool crouch = stance == HoldStance::Crouch || stance == HoldStance::CrouchAim;
    const ModelHold m = modelHold(hold, aim);
    BodyParams standing = relaxedStance();
    standing.trunkYaw = m.trunkYaw;
    standing.trunkPitch += m.trunkPitch;
    for (HandPose& hand : standing.hands) hand = {62, 40};  // closed around the grips
    const JointFrame chest = globalFrames(solvePose(standing))[UpperChest];

    HoldPose out;
    out.body = standing;
    if (crouch) {
        out.body = crouchStance();
        out.body.trunkYaw = m.trunkYaw;
        out.body.trunkPitch += m.trunkPitch;
        out.body.hands = standing.hands;
    }
    out.right = chestRelative(m.right, chest);
    if (m.left) out.left = chestRelative(*m.left, chest);
    return out;
}

}  // namespace sortie::humangen
