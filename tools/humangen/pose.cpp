/*
 * Supplies the rest pose and turns a pose's parent-relative joints into model-space frames.
 */
#include "tools/humangen/pose.h"

namespace sortie::humangen {

Pose bindPose() {
    Pose pose;
    for (int b = 0; b < BoneCount; ++b) {
        pose.translation[b] = bindOffset(Bone(b));
        pose.rotation[b] = glm::quat(1, 0, 0, 0);
    }
    return pose;
}

std::array<JointFrame, BoneCount> globalFrames(const Pose& pose) {
    std::array<JointFrame, BoneCount> frames;
    // One pass is enough only because parents come before their children in Bone order; otherwise
    // a child would read an unfilled frame.
    for (int b = 0; b < BoneCount; ++b) {
        const int parent = skeleton()[b].parent;
        const JointFrame up = parent < 0 ? JointFrame{} : frames[parent];
        frames[b].position = up.apply(pose.translation[b]);
        // Renormalising keeps rounding errors from building up along a chain of joints.
        frames[b].rotation = glm::normalize(up.rotation * pose.rotation[b]);
    }
    return frames;
}

}  // namespace sortie::humangen
