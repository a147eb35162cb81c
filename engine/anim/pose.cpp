/*
 * Accumulates weighted bone values, keeping a separate weight for each bone and property because a
 * clip may supply only some of them. Resize must come before any adding, since the add methods
 * index the arrays directly.
 */
#include "engine/anim/pose.h"

namespace sortie {

void PoseAccumulator::Resize(size_t n) {
    translation.assign(n, Vec3(0));
    scale.assign(n, Vec3(0));
    rotation.assign(n, Quat(0, 0, 0, 0));
    translationWeight.assign(n, 0);
    rotationWeight.assign(n, 0);
    scaleWeight.assign(n, 0);
    isTouched.assign(n, 0);
    touched.clear();
    totalWeight = 0;
}

void PoseAccumulator::Clear() {
    // Only touched bones can hold nonzero sums, so the cost follows the bones used, not the
    // skeleton's size.
    for (int b : touched) {
        translation[b] = Vec3(0);
        scale[b] = Vec3(0);
        rotation[b] = Quat(0, 0, 0, 0);
        translationWeight[b] = rotationWeight[b] = scaleWeight[b] = 0;
        isTouched[b] = 0;
    }
    touched.clear();
    totalWeight = 0;
}

void PoseAccumulator::AddRotation(int bone, const Quat& q, float w) {
    Quat& sum = rotation[bone];
    // q and -q are the same rotation but would cancel in a sum. With sum (0, 0, 0, 0.5), q (0, 0,
    // 0, -1) and w 0.5, d is -0.5 and the sum becomes (0, 0, 0, 1) instead of zero.
    const float d = glm::dot(sum, q);
    sum += (d < 0 ? -w : w) * q;
    rotationWeight[bone] += w;
}

void PoseAccumulator::AddPose(const std::vector<BonePose>& pose, const std::vector<uint8_t>& bones,
                              float w) {
    for (size_t b = 0; b < bones.size() && b < pose.size(); ++b) {
        if (!bones[b]) continue;
        const int i = static_cast<int>(b);
        Touch(i);
        translation[b] += w * pose[b].translation;
        translationWeight[b] += w;
        scale[b] += w * pose[b].scale;
        scaleWeight[b] += w;
        AddRotation(i, pose[b].rotation, w);
    }
    totalWeight += w;
}

}  // namespace sortie
