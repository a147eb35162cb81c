/*
 * Turns a polyline into a strip of triangles turned toward the eye, two vertices per point,
 * appended to geometry that may already hold other strips.
 */
#include "engine/render/ribbon.h"

namespace sortie {

void AppendRibbon(const std::vector<Vec3>& points, const std::function<float(float)>& width,
                  const std::function<Vec4(float)>& color, const Vec3& eye, EffectGeometry& out) {
    const size_t n = points.size();
    if (n < 2) return;
    // Arc length parameter so the width curve follows distance, not point count.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    // When all points coincide, dividing by 1 keeps t near 0 instead of dividing by zero.
    const float total = along.back() > 1e-6f ? along.back() : 1;
    const uint32_t base = uint32_t(out.vertices.size());
    Vec3 lastSide(0, 1, 0);
    for (size_t i = 0; i < n; ++i) {
        // Spans both neighbours for a smooth bend; the ends use their single segment.
        const Vec3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(tangent, eye - points[i]);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : lastSide;  // keep the last side when degenerate
        lastSide = side;
        const float t = along[i] / total;
        const Vec3 half = side * (width(t) * 0.5f);
        const Vec4 c = color(t);
        out.vertices.push_back({points[i] - half, Vec2(t, 0), c});
        out.vertices.push_back({points[i] + half, Vec2(t, 1), c});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // With base 10 and i = 1, a is 12: triangles 12, 13, 15 and 12, 15, 14.
        const uint32_t a = base + i * 2;
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

}  // namespace sortie
