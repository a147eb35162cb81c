/*
 * Forces scene settings into usable ranges and reports whether they were already valid, by
 * comparing them with a copy taken first.
 */
#include "engine/render/render_settings.h"

#include <algorithm>

namespace sortie {

bool RenderSettings::Validate() {
    const RenderSettings before = *this;
    ambientIntensity = std::max(0.0f, ambientIntensity);
    fogDensity = std::max(0.0f, fogDensity);
    fogStartDistance = std::max(0.0f, fogStartDistance);
    // The start is clamped before this line because the end depends on it: a start of 20 with an
    // end of 10 gives 20.01, so the fog range has a width above zero.
    fogEndDistance = std::max(fogStartDistance + 0.01f, fogEndDistance);
    if (fogMode < FogMode::Linear || fogMode > FogMode::ExponentialSquared)
        fogMode = FogMode::ExponentialSquared;
    shadowDistance = std::clamp(shadowDistance, 1.0f, 1000.0f);
    shadowMapSize = std::clamp(shadowMapSize, 256, 4096);
    return before.ambientIntensity == ambientIntensity && before.fogDensity == fogDensity &&
           before.fogStartDistance == fogStartDistance && before.fogEndDistance == fogEndDistance &&
           before.fogMode == fogMode && before.shadowDistance == shadowDistance &&
           before.shadowMapSize == shadowMapSize;
}

}  // namespace sortie
