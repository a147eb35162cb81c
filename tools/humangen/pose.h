#pragma once
// A pose of the skeleton (local transforms per joint) and its forward kinematics.
#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "tools/humangen/skeleton.h"

namespace sortie::humangen {

struct Pose {
    // Local translation per joint, metres. Clips animate only Root's and Hips'; the others
    // keep their bind offsets.
    std::array<glm::vec3, BoneCount> translation;
    // Local rotation per joint; the bind pose is the identity everywhere.
    std::array<glm::quat, BoneCount> rotation;
};

Pose bindPose();

// A joint's transform in model space (or in the frame the caller starts from).
struct JointFrame {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 apply(glm::vec3 local) const { return position + rotation * local; }
};

// Model-space frames of all joints of a pose.
std::array<JointFrame, BoneCount> globalFrames(const Pose& pose);

}  // namespace sortie::humangen
