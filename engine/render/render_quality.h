#pragma once
// What a graphics quality level asks of the renderer: the sun's shadows and their map size,
// the share of the window's pixels the 3D views are drawn at (scaled up to the window, the
// 2D overlays always at full size), and whether particles and decals are drawn.
#include <string>
#include <vector>

#include "engine/core/serde.h"

namespace sortie {

struct RenderQuality {
    static constexpr float kMinResolutionScale = 0.25f;

    bool shadows = true;        // the sun casts shadows
    int shadowResolution = 2048;  // texels of the shadow map, 256..4096
    float resolutionScale = 1;  // kMinResolutionScale..1 of the window's width and height
    bool effects = true;        // particles and decals

    template <class V>
    void Visit(V& v) {
        v("shadows", shadows);
        v("shadowResolution", shadowResolution);
        v("resolutionScale", resolutionScale);
        v("effects", effects);
    }
    // Clamps values out of range; returns what was wrong ("" when nothing was).
    std::string Validate();
};

// A quality level's entry of the project settings ({"name", "shadows", "shadowResolution",
// "resolutionScale", "effects"}) read and validated; absent keys keep their defaults, and
// unknown or mistyped ones are reported in `errors`.
RenderQuality RenderQualityFromLevel(const Json& level, std::vector<std::string>& errors);

}  // namespace sortie
