#pragma once
// Scene-wide look: ambient light, sky gradient and fog. One per world, held by the render
// system. Colours are linear RGBA in 0..1.
#include "engine/math/mathx.h"

namespace sortie {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    // Hemisphere ambient: sky from above, ground from below.
    Vec4 ambientSkyColor{0.50f, 0.58f, 0.70f, 1};
    Vec4 ambientGroundColor{0.30f, 0.27f, 0.24f, 1};
    float ambientIntensity = 1;  // >= 0
    // Sky gradient drawn by cameras that clear to the skybox.
    Vec4 skyZenithColor{0.36f, 0.53f, 0.78f, 1};
    Vec4 skyHorizonColor{0.78f, 0.83f, 0.88f, 1};
    Vec4 skyGroundColor{0.42f, 0.40f, 0.38f, 1};
    bool fog = true;
    FogMode fogMode = FogMode::ExponentialSquared;
    Vec4 fogColor{0.78f, 0.83f, 0.88f, 1};  // the horizon, so far things melt into the sky
    float fogDensity = 0.008f;              // per metre, exponential modes
    float fogStartDistance = 20;            // metres, linear mode
    float fogEndDistance = 300;             // metres, linear mode, > start
    float shadowDistance = 60;              // metres from the camera covered by the shadow map
    int shadowMapSize = 2048;               // texels, 256..4096

    template <class V>
    void Visit(V& v) {
        v("ambientSkyColor", ambientSkyColor);
        v("ambientGroundColor", ambientGroundColor);
        v("ambientIntensity", ambientIntensity);
        v("skyZenithColor", skyZenithColor);
        v("skyHorizonColor", skyHorizonColor);
        v("skyGroundColor", skyGroundColor);
        v("fog", fog);
        v("fogMode", fogMode);
        v("fogColor", fogColor);
        v("fogDensity", fogDensity);
        v("fogStartDistance", fogStartDistance);
        v("fogEndDistance", fogEndDistance);
        v("shadowDistance", shadowDistance);
        v("shadowMapSize", shadowMapSize);
    }
    // Clamps out-of-range values; returns false when something was changed.
    bool Validate();
};

}  // namespace sortie
