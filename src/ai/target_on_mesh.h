#pragma once
// Whether a point stands on the navigation mesh, asked by every enemy each frame about its
// target: the answer for a point is kept for the rest of the frame, so enemies on one floor
// hunting one player share one mesh query instead of making one each.
#include "engine/core/world.h"
#include "engine/math/mathx.h"
#include "engine/nav/nav_system.h"

namespace sortie {

class TargetOnMesh final : public WorldSystem {
public:
    static constexpr float kSearchRadius = 1000;  // m searched around the point for the mesh
    static constexpr float kOnMeshDistance = 3;   // m: a point nearer the mesh than this is on it

    explicit TargetOnMesh(World& world) : world_(world) {}

    bool Test(const Vec3& point) {
        const int64_t frame = world_.time().frameCount;
        if (frame != frame_ || point != point_) {
            const NavMeshHit hit = world_.System<NavSystem>().SamplePosition(point, kSearchRadius);
            onMesh_ = hit.hit && glm::length(hit.position - point) <= kOnMeshDistance;
            frame_ = frame;
            point_ = point;
        }
        return onMesh_;
    }

private:
    World& world_;
    int64_t frame_ = -1;
    Vec3 point_{0};
    bool onMesh_ = false;
};

}  // namespace sortie
