#include "engine/render/motion_blur.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathx.h"

namespace sortie {

float Motion::HistoryWeight() const {
    const int samples = std::min(sampleCount, kMaxSampleCount);
    if (samples <= 0 || !mathx::IsFinite(shutterAngle) || !mathx::IsFinite(frameBlending)) return 0;
    // After `samples` frames an image has faded to a tenth: w^samples = 0.1.
    const float decay = std::pow(0.1f, 1.0f / float(samples));
    const float open = mathx::Clamp01(shutterAngle / 360.0f);
    return std::min(decay * open * mathx::Clamp01(frameBlending), kMaxHistoryWeight);
}

}  // namespace sortie
