#pragma once
// LineRenderer: a camera-facing strip through a list of points (a trajectory arc, a laser).
#include <vector>

#include "engine/math/curve.h"
#include "engine/render/renderer.h"
#include "engine/render/ribbon.h"

namespace sortie {

class LineRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "LineRenderer";

    std::vector<Vec3> positions;  // world space, or local to the object when !useWorldSpace
    bool useWorldSpace = true;
    bool loop = false;          // joins the last point to the first
    float widthMultiplier = 1;  // metres, times widthCurve
    AnimationCurve widthCurve = AnimationCurve::Constant(0, 1, 1);  // over 0..1 along the line
    Vec4 startColor{1, 1, 1, 1};
    Vec4 endColor{1, 1, 1, 1};

    template <class V>
    void Visit(V& v) {
        VisitRenderer(v);
        v("positions", positions);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
        v("widthMultiplier", widthMultiplier);
        v("widthCurve", widthCurve);
        v("startColor", startColor);
        v("endColor", endColor);
    }

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n) { positions.resize(size_t(std::max(0, n)), Vec3(0)); }
    // Out-of-range indices are ignored (Set) or read as zero (Get).
    void SetPosition(int i, const Vec3& p);
    Vec3 GetPosition(int i) const;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    // A straight taper from start to end width (replaces the curve; multiplier becomes 1).
    void SetWidth(float start, float end);

    // Appends this line's strip for a camera at `eye`.
    void BuildGeometry(const Vec3& eye, EffectGeometry& out) const;
};

}  // namespace sortie
