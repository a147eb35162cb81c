/*
 * Turns a list of points into a camera-facing strip by handing AppendRibbon the points plus width
 * and colour as functions of t.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"

namespace sortie {

void LineRenderer::SetPosition(int i, const Vec3& p) {
    if (i >= 0 && i < positionCount()) positions[size_t(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions[size_t(i)] : Vec3(0);
}

void LineRenderer::SetWidth(float start, float end) {
    widthMultiplier = 1;
    widthCurve = AnimationCurve::Linear(0, start, 1, end);
}

void LineRenderer::BuildGeometry(const Vec3& eye, EffectGeometry& out) const {
    // Works on a copy, so moving points to world space or closing the loop leaves the stored
    // positions unchanged.
    std::vector<Vec3> pts = positions;
    if (!useWorldSpace)
        for (Vec3& p : pts) p = transform().TransformPoint(p);
    // Two points need no closing segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    AppendRibbon(
        pts, [this](float t) { return widthMultiplier * widthCurve.Evaluate(t); },
        [this](float t) { return glm::mix(startColor, endColor, t); }, eye, out);
}

}  // namespace sortie
