#pragma once
// TrailRenderer: a strip that follows its moving object and fades out behind it, from where
// the object was when the trail was enabled. Points older than `time` seconds (game time) drop
// off; with autodestruct the object is destroyed once the trail has emptied (it stood still,
// or stopped emitting, for `time` seconds).
#include <vector>

#include "engine/math/curve.h"
#include "engine/render/renderer.h"
#include "engine/render/ribbon.h"

namespace sortie {

class TrailRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "TrailRenderer";

    float time = 5;                                                 // seconds a point lives, > 0
    float minVertexDistance = 0.1f;                                 // metres between points
    float widthMultiplier = 1;                                      // metres, times widthCurve
    AnimationCurve widthCurve = AnimationCurve::Constant(0, 1, 1);  // 0 at the head, 1 tail
    Vec4 startColor{1, 1, 1, 1};                                    // at the head
    Vec4 endColor{1, 1, 1, 0};                                      // at the tail
    bool autodestruct = false;
    bool emitting = true;

    template <class V>
    void Visit(V& v) {
        VisitRenderer(v);
        v("time", time);
        v("minVertexDistance", minVertexDistance);
        v("widthMultiplier", widthMultiplier);
        v("widthCurve", widthCurve);
        v("startColor", startColor);
        v("endColor", endColor);
        v("autodestruct", autodestruct);
        v("emitting", emitting);
    }

    int positionCount() const { return int(points_.size()); }
    void Clear() { points_.clear(); }

    void OnEnable() override;
    void LateUpdate() override;
    void BuildGeometry(const Vec3& eye, EffectGeometry& out) const;

private:
    struct Point {
        Vec3 position;
        double born;  // game time
    };
    std::vector<Point> points_;  // oldest first
    bool hadPoints_ = false;
};

}  // namespace sortie
