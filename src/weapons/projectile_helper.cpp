#include "src/weapons/projectile_helper.h"

#include "engine/core/log.h"

namespace sortie::ProjectileHelper {

Vec3 ComputeVelocityToHitTargetAtTime(const Vec3& start, const Vec3& target, float gravity,
                                      float time) {
    if (!(time > 0)) {
        // Dividing by the time would give an infinite or NaN velocity that the grenade would
        // carry into the physics.
        Log::Error("ComputeStartVelocity called with invalid timeToTargetPosition");
        return Vec3{0};
    }
    const Vec3 horizontal{target.x - start.x, 0, target.z - start.z};
    const float vertical = (target.y - start.y - 0.5f * gravity * time * time) / time;
    return horizontal / time + Vec3{0, vertical, 0};
}

Vec3 ComputePositionAtTimeAhead(const Vec3& position, const Vec3& velocity, float gravity,
                                float time) {
    return position + velocity * time + 0.5f * Vec3{0, gravity, 0} * time * time;
}

void UpdateProjectile(Vec3& position, Vec3& velocity, float gravity, float dt) {
    position += velocity * dt;
    velocity.y += gravity * dt;
}

}  // namespace sortie::ProjectileHelper
