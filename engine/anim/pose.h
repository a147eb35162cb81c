#pragma once
// Local bone poses and the weighted sums the sampling job adds clips into.
#include <cstdint>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

// A bone's local transform (relative to its parent).
struct BonePose {
    Vec3 translation{0};
    Quat rotation = QuatIdentity();
    Vec3 scale{1};
};

// Weighted sums of sampled values per bone and property; a layer's clips add into one.
// Rotations are summed with signs aligned to the bone's first contribution (then normalised).
struct PoseAccumulator {
    std::vector<Vec3> translation, scale;
    std::vector<Quat> rotation;
    std::vector<float> translationWeight, rotationWeight, scaleWeight;
    std::vector<int> touched;  // bones with any contribution, in first-touch order
    std::vector<uint8_t> isTouched;
    float totalWeight = 0;  // sum of the weights of the motions added

    void Resize(size_t boneCount);
    size_t size() const { return isTouched.size(); }
    void Clear();  // keeps the size
    void Touch(int bone) {
        if (!isTouched[bone]) {
            isTouched[bone] = 1;
            touched.push_back(bone);
        }
    }
    void AddRotation(int bone, const Quat& q, float w);
    // Adds a whole pose of touched bones (an interrupted transition's frozen pose).
    void AddPose(const std::vector<BonePose>& pose, const std::vector<uint8_t>& bones, float w);
};

}  // namespace sortie
