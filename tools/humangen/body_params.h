#pragma once
// What a clip authors at one instant: where the body is and what it intends (root, pelvis,
// trunk, head, foot targets, arms, hands). solvePose turns this into joint rotations.
// Positions are metres in clip space (the model's frame: X right, Y up, Z forward); angles
// are degrees in the sense of rotations.h.
#include <array>

#include <glm/vec3.hpp>

#include "tools/humangen/skeleton.h"

namespace sortie::humangen {

struct FootTarget {
    glm::vec3 ankle{0};  // ankle joint, clip space
    float yaw = 0;       // direction the toes point; 0 = +Z, positive turns toward +X
    float pitch = 0;     // positive = toes down / heel up
    float toePitch = 0;  // toe joint relative to the foot; negative bends the toes up
};

struct ArmPose {
    float swing = 0;       // upper arm forward (+) or back (-) of hanging
    float abduction = 12;  // upper arm out from hanging straight down; 90 is the T-pose
    float twist = 0;       // inward rotation of the upper arm (the forearm turns toward the body)
    float elbow = 10;      // elbow flexion
    float wrist = 0;       // wrist flexion toward the palm
    float shrug = 0;       // shoulder (clavicle) lift
    float reach = 0;       // shoulder (clavicle) forward
};

struct HandPose {
    float curl = 15;       // flexion of each finger joint
    float thumbCurl = 25;  // flexion of each thumb joint toward the palm
    // Degrees the thumb swings about the hand's long axis, under the palm toward the
    // fingers; a hand at rest holds its thumb half across, never flat beside the palm.
    float thumbOpposition = 35;
};

struct BodyParams {
    glm::vec3 rootPosition{0};     // the Root joint (ground point under the body)
    float rootYaw = 0;             // facing of the Root joint
    glm::vec3 hips{0, 0.955f, 0};  // Hips joint relative to Root
    float pelvisYaw = 0, pelvisPitch = 0, pelvisRoll = 0;  // Hips relative to Root
    // UpperChest relative to the pelvis, spread over Spine, Chest and UpperChest.
    float trunkYaw = 0, trunkPitch = 0, trunkRoll = 0;
    float breath = 0;  // 0 (out) .. 1 (in): lifts the chest a little
    // The head's orientation relative to Root; the neck takes part of the turn.
    float headYaw = 0, headPitch = 0, headRoll = 0;
    std::array<FootTarget, 2> feet;  // indexed by sideIndex()
    std::array<ArmPose, 2> arms;
    std::array<HandPose, 2> hands;
};

// A relaxed standing stance: feet under the hips, toes slightly out, arms hanging.
BodyParams standingParams();

}  // namespace sortie::humangen
