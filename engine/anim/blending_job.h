#pragma once
// BlendingJob: folds one layer's accumulated clips into the pose built by the layers below.
//
// Per bone property, the layer's value is the weighted mean of its clips, with the rest pose
// filling the weight of clips that leave the property out; a property no clip of the layer
// animates keeps the value from below. Override layers then blend toward the layer's value
// by weight x mask; additive layers add the difference to the reference (each clip's first
// frame) by weight x mask.
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/pose.h"

namespace sortie {

struct BlendingJob {
    const PoseAccumulator* layer = nullptr;
    const PoseAccumulator* reference = nullptr;  // additive only: the clips at time 0
    const std::vector<BonePose>* rest = nullptr;
    float weight = 1;                          // 0..1
    const std::vector<float>* mask = nullptr;  // per bone 0..1; null: every bone
    LayerBlending blending = LayerBlending::Override;
    std::vector<BonePose>* pose = nullptr;       // in: the layers below; out: with this layer
    std::vector<BonePose>* layerPose = nullptr;  // optional out: the layer's own values
    std::vector<uint8_t>* animated = nullptr;    // optional out: set for bones the layer touched

    bool Validate() const;
    bool Run() const;
};

}  // namespace sortie
