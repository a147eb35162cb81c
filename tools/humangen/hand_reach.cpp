#include "tools/humangen/hand_reach.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "tools/humangen/two_bone_ik.h"

namespace sortie::humangen {
namespace {

constexpr float kGripAlongFingers = 0.075f;  // metres from the wrist toward the knuckles
constexpr float kGripBelowPalm = 0.03f;      // metres from the wrist's axis into the palm

glm::vec3 orthonormalTo(glm::vec3 v, glm::vec3 axis) {
    glm::vec3 p = v - axis * glm::dot(v, axis);
    if (glm::dot(p, p) < 1e-10f) p = glm::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(p - axis * glm::dot(p, axis));
}

// The rotation taking the bind-pose axes (X, Y, Z) to the given unit columns.
glm::quat fromColumns(glm::vec3 x, glm::vec3 y) {
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

}  // namespace

glm::vec3 gripInHand(Side side) {
    // In the bind pose the fingers run along the side's outward X and the palm faces -Y.
    return {sideSign(side) * kGripAlongFingers, -kGripBelowPalm, 0};
}

float reachHand(Pose& pose, Side side, const HandGoal& goal) {
    const float s = sideSign(side);
    const ArmBones arm = armBones(side);
    const auto frames = globalFrames(pose);
    const JointFrame& chest = frames[UpperChest];
    // The hand's orientation: fingers along the side's X, palm along -Y.
    const glm::vec3 fingers = glm::normalize(chest.rotation * goal.fingers);
    const glm::vec3 handX = s * fingers;
    const glm::vec3 handY = -orthonormalTo(chest.rotation * goal.palm, fingers);
    const glm::quat hand = fromColumns(handX, handY);
    const glm::vec3 wrist = chest.apply(goal.grip) - hand * gripInHand(side);

    const glm::vec3 shoulder = frames[arm.upperArm].position;
    const float upper = glm::length(bindOffset(arm.lowerArm));
    const float lower = glm::length(bindOffset(arm.hand));
    const TwoBoneSolution ik = solveTwoBone(shoulder, wrist, upper, lower, chest.rotation * goal.elbowHint);

    // The upper arm points at the elbow along its bind X (outward), and the elbow hinge bends
    // the forearm toward the bone's +Z, so +Z goes toward the forearm's side.
    const glm::vec3 u = glm::normalize(ik.middle - shoulder);
    const glm::vec3 f = glm::normalize(ik.end - ik.middle);
    const glm::vec3 w = orthonormalTo(f, u);
    const glm::vec3 upperX = s * u;
    const glm::quat upperArm = fromColumns(upperX, glm::cross(w, upperX));
    const float elbow = glm::degrees(std::acos(glm::clamp(glm::dot(u, f), -1.f, 1.f)));
    const glm::quat lowerLocal = glm::angleAxis(glm::radians(-s * elbow), glm::vec3(0, 1, 0));

    pose.rotation[arm.upperArm] =
        glm::normalize(glm::inverse(frames[arm.shoulder].rotation) * upperArm);
    pose.rotation[arm.lowerArm] = lowerLocal;
    pose.rotation[arm.hand] = glm::normalize(glm::inverse(upperArm * lowerLocal) * hand);
    return ik.shortfall;
}

HandGoal chestRelative(const HandGoal& g, const JointFrame& chest) {
    const glm::quat toChest = glm::inverse(chest.rotation);
    return {toChest * (g.grip - chest.position), toChest * g.fingers, toChest * g.palm,
            toChest * g.elbowHint};
}

}  // namespace sortie::humangen
