#pragma once
// Ballistics of grenades under constant gravity (no drag). `gravity` is the vertical
// component of the physics gravity, m/s^2 (negative); times are seconds, lengths metres.
#include "engine/math/mathx.h"

namespace sortie::ProjectileHelper {

// The launch velocity (m/s) that carries a body from `start` to `target` in `time` seconds.
// A time that is not above 0 has no answer: it logs an error and gives zero.
Vec3 ComputeVelocityToHitTargetAtTime(const Vec3& start, const Vec3& target, float gravity,
                                      float time);

// Where a body launched from `position` with `velocity` is after `time` seconds.
Vec3 ComputePositionAtTimeAhead(const Vec3& position, const Vec3& velocity, float gravity,
                                float time);

// One integration step of `dt` seconds: the position moves with the old velocity, then
// gravity changes the velocity.
void UpdateProjectile(Vec3& position, Vec3& velocity, float gravity, float dt);

}  // namespace sortie::ProjectileHelper
