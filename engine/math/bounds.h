#pragma once
// Bounds: an axis-aligned box (metres), as colliders and meshes report it.
#include <algorithm>

#include "engine/math/mathx.h"

namespace sortie {

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size on each axis, >= 0

    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) {
        return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }

    // True when `p` lies inside or on the surface.
    bool Contains(const Vec3& p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vec3 d = glm::abs(center - o.center), e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // The point of the box nearest to `p` (p itself when inside).
    Vec3 ClosestPoint(const Vec3& p) const { return glm::clamp(p, min(), max()); }
    float SqrDistance(const Vec3& p) const {
        const Vec3 d = ClosestPoint(p) - p;
        return glm::dot(d, d);
    }
    void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
};

}  // namespace sortie
