#include "src/weapons/flying_projectile.h"

#include "engine/core/world.h"
#include "engine/render/trail_renderer.h"

namespace sortie {

void FlyingProjectile::FixedUpdate() {
    if (!isTracer) return;
    const float dt = world().time().delta();
    Transform& t = transform();
    const Vec3 toTarget = TargetPoint - t.position();
    if (glm::length(toTarget) > mathx::kEpsilon) t.SetRotation(mathx::LookRotation(toTarget));
    t.SetPosition(mathx::MoveTowards(t.position(), TargetPoint, Speed * dt));
    if (auto* trail = GetComponent<TrailRenderer>()) {
        trail->startColor = {1, 0.5f, 0, mathx::Lerp(trail->startColor.a, 0, 2 * dt)};
        trail->endColor = {1, 0.7f, 0, mathx::Lerp(trail->endColor.a, 0, 2 * dt)};
    }
}

}  // namespace sortie
