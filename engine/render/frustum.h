#pragma once
// A view frustum as six planes, for skipping what a camera cannot see.
#include "engine/math/mathx.h"

namespace sortie {

struct Frustum {
    Vec4 planes[6];  // (normal, d), normals point inward: dot(n, p) + d >= 0 inside

    // From a view-projection matrix with clip depth -1..1.
    static Frustum FromViewProjection(const Mat4& viewProj);
    // False only when the sphere lies wholly outside one plane.
    bool Intersects(const Vec3& centre, float radius) const;
};

}  // namespace sortie
