/*
 * Turns a listener-relative position into a gain and a direction. Distance affects the gain alone,
 * since the position returned is unit length or zero. The spatial blend fades both from plain 2D
 * to full 3D.
 */
#include "engine/audio/attenuation.h"

#include <algorithm>
#include <cmath>

namespace sortie {

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 1e-4f);
    const float hi = std::max(maxDistance, lo);
    if (!(distance > lo)) return 1;  // also NaN
    switch (mode) {
        case AudioRolloffMode::Linear:
            // With limits 1 and 5, distance 3 gives 1 - 2/4 = 0.5; equal limits would divide by
            // zero, so they cut straight to 0.
            return hi > lo ? std::clamp(1 - (distance - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
        case AudioRolloffMode::Logarithmic:
        default:
            return lo / std::min(distance, hi);
    }
}

Spatialized Spatialize(const Vec3& local, float spatialBlend, AudioRolloffMode mode,
                       float minDistance, float maxDistance) {
    Spatialized out;
    const float blend = std::clamp(std::isfinite(spatialBlend) ? spatialBlend : 0.0f, 0.0f, 1.0f);
    if (blend <= 0) return out;
    const float d = glm::length(local);
    // A rolloff of 0.25 at blend 0.5 gives 1 - 0.75 * 0.5 = 0.625.
    out.gain = 1 + (RolloffGain(mode, d, minDistance, maxDistance) - 1) * blend;
    if (!(d > 1e-4f) || !std::isfinite(d)) return out;
    const Vec3 dir = local / d;
    const Vec3 alDir(dir.x, dir.y, -dir.z);  // our frame is left-handed, OpenAL's right-handed
    const Vec3 mixed = Vec3(0, 0, -1) * (1 - blend) + alDir * blend;
    const float len = glm::length(mixed);
    out.alPosition = len > 1e-4f ? mixed / len : Vec3(0, 0, 0);
    return out;
}

}  // namespace sortie
