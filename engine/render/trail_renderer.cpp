#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace sortie {

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    points_.clear();
    hadPoints_ = false;
    // The trail starts where its object is now: an object that moves before the trail's first
    // LateUpdate (a fast projectile's first physics step) keeps the stretch it covered.
    if (emitting) {
        points_.push_back({transform().position(), world().time().time});
        hadPoints_ = true;
    }
}

void TrailRenderer::LateUpdate() {
    const double now = world().time().time;
    const double life = std::max(1e-3f, time);
    points_.erase(std::remove_if(points_.begin(), points_.end(),
                                 [&](const Point& p) { return now - p.born > life; }),
                  points_.end());
    if (autodestruct && hadPoints_ && points_.empty()) {
        world().Destroy(&gameObject());
        return;
    }
    if (!emitting) return;
    const Vec3 here = transform().position();
    if (points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance) {
        points_.push_back({here, now});
        hadPoints_ = true;
    }
}

void TrailRenderer::BuildGeometry(const Vec3& eye, EffectGeometry& out) const {
    // Head first, so t = 0 is the newest end; the head follows the object while emitting.
    std::vector<Vec3> pts;
    pts.reserve(points_.size() + 1);
    if (emitting) pts.push_back(transform().position());
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (pts.empty() || glm::length(pts.back() - it->position) > 1e-5f)
            pts.push_back(it->position);
    AppendRibbon(
        pts, [this](float t) { return widthMultiplier * widthCurve.Evaluate(t); },
        [this](float t) { return glm::mix(startColor, endColor, t); }, eye, out);
}

}  // namespace sortie
