#pragma once
// SamplingJob: samples one clip at a time and adds the weighted values into an accumulator.
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/pose.h"

namespace sortie {

struct SamplingJob {
    const AnimationClip* clip = nullptr;
    const std::vector<int>* trackBones = nullptr;  // bone per clip track; -1 skips the track
    float time = 0;                     // seconds into the clip (wrapped or clamped by the caller)
    float weight = 1;                   // > 0
    PoseAccumulator* output = nullptr;  // sized for every bone index in trackBones

    bool Validate() const;
    // Adds the sample; false (and nothing added) when Validate fails.
    bool Run() const;
};

}  // namespace sortie
