/*
 * Blends one layer into the pose in place, bone by bone. Run refuses bad input, then turns each
 * touched bone's accumulated sums into a value and mixes it in by weight and mask. Bones the layer
 * did not touch keep their pose.
 */
#include "engine/anim/blending_job.h"

#include <cmath>

namespace sortie {

// The bone arrays must have equal sizes, because Run indexes them without further checks.
bool BlendingJob::Validate() const {
    if (!layer || !rest || !pose) return false;
    const size_t n = layer->size();
    if (rest->size() != n || pose->size() != n) return false;
    if (mask && mask->size() != n) return false;
    if (layerPose && layerPose->size() != n) return false;
    if (animated && animated->size() != n) return false;
    if (blending == LayerBlending::Additive && (!reference || reference->size() != n)) return false;
    return weight >= 0 && weight <= 1;
}

namespace {

// The layer's value of each property of bone b; `has*` false where no clip animates it.
struct LayerValue {
    BonePose value;
    bool hasT = false, hasR = false, hasS = false;
};

LayerValue Resolve(const PoseAccumulator& acc, const BonePose& rest, int b) {
    LayerValue v;
    v.value = rest;
    const float total = acc.totalWeight;
    if (total <= 0) return v;
    if (acc.translationWeight[b] > 0) {
        v.hasT = true;
        // With total 1, an accumulated x of 1 at weight 0.25 and a rest x of 8, the result is 1 +
        // 8 * 0.75 = 7.
        v.value.translation =
            (acc.translation[b] + rest.translation * (total - acc.translationWeight[b])) / total;
    }
    if (acc.rotationWeight[b] > 0) {
        v.hasR = true;
        Quat sum = acc.rotation[b];
        const float fill = total - acc.rotationWeight[b];
        // A quaternion and its negative are the same rotation; the sign is matched so the two do
        // not cancel out.
        if (fill > 0) sum += (glm::dot(sum, rest.rotation) < 0 ? -fill : fill) * rest.rotation;
        const float len = glm::length(sum);
        v.value.rotation = len > 1e-8f ? sum / len : rest.rotation;
    }
    if (acc.scaleWeight[b] > 0) {
        v.hasS = true;
        v.value.scale = (acc.scale[b] + rest.scale * (total - acc.scaleWeight[b])) / total;
    }
    return v;
}

// A near-zero divisor yields 1, which leaves the scale below unchanged.
Vec3 SafeDivide(const Vec3& a, const Vec3& b) {
    return Vec3(std::abs(b.x) > 1e-6f ? a.x / b.x : 1, std::abs(b.y) > 1e-6f ? a.y / b.y : 1,
                std::abs(b.z) > 1e-6f ? a.z / b.z : 1);
}

Quat Nlerp(const Quat& a, Quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}

}  // namespace

bool BlendingJob::Run() const {
    if (!Validate()) return false;
    for (int b : layer->touched) {
        const LayerValue v = Resolve(*layer, (*rest)[b], b);
        // Written before the weight test, so it is filled even for masked bones.
        if (layerPose) (*layerPose)[b] = v.value;
        if (animated) (*animated)[b] = 1;
        const float w = weight * (mask ? (*mask)[b] : 1.0f);
        if (w <= 0) continue;
        BonePose& p = (*pose)[b];
        if (blending == LayerBlending::Override) {
            if (v.hasT) p.translation = glm::mix(p.translation, v.value.translation, w);
            if (v.hasR)
                p.rotation = w >= 1 ? v.value.rotation : Nlerp(p.rotation, v.value.rotation, w);
            if (v.hasS) p.scale = glm::mix(p.scale, v.value.scale, w);
        } else {
            const LayerValue ref = Resolve(*reference, (*rest)[b], b);
            if (v.hasT) p.translation += (v.value.translation - ref.value.translation) * w;
            if (v.hasR) {
                // The difference is taken in the reference's local frame: at full weight, a pose
                // equal to the reference becomes exactly the layer's rotation.
                const Quat delta = glm::inverse(ref.value.rotation) * v.value.rotation;
                p.rotation = glm::normalize(p.rotation * Nlerp(QuatIdentity(), delta, w));
            }
            // Scale combines by ratio: from 2 to 3 at weight 0.5 multiplies by 1.25.
            if (v.hasS) p.scale *= glm::mix(Vec3(1), SafeDivide(v.value.scale, ref.value.scale), w);
        }
    }
    return true;
}

}  // namespace sortie
