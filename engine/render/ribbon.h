#pragma once
// Camera-facing strips for lines and trails, built on the CPU each frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

// The vertex of everything built per frame (effects, debug lines): unlit, coloured.
struct EffectVertex {
    Vec3 position;  // world space
    Vec2 uv;
    Vec4 color;
};

struct EffectGeometry {
    std::vector<EffectVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Appends a strip through `points` (at least 2) that faces `eye`. width(t) and color(t) take
// t = 0 at the first point and 1 at the last; u runs 0..1 along the strip (stretched).
void AppendRibbon(const std::vector<Vec3>& points, const std::function<float(float)>& width,
                  const std::function<Vec4(float)>& color, const Vec3& eye, EffectGeometry& out);

}  // namespace sortie
