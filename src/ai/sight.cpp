/*
 * Decides whether an eye sees a point: CheckRaycast compares yaw and pitch with the view window,
 * taking the vertical half from HalfHeightAngle, and SeesThrough judges whatever the sight line
 * then hits.
 */
#include "src/ai/sight.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "src/ai/enemy_controller.h"
#include "src/character/controller.h"
#include "src/character/surface.h"

namespace sortie::AIHelper {

namespace {

float YawOf(const Vec3& d) { return std::atan2(d.x, d.z) * mathx::kRad2Deg; }
// Positive pitch looks down.
float PitchOf(const Vec3& d) {
    const float len = glm::length(d);
    // Clamping guards asin against a ratio pushed just past 1 by rounding; a zero vector counts as
    // level.
    return len > 0 ? -std::asin(mathx::Clamp(d.y / len, -1, 1)) * mathx::kRad2Deg : 0;
}

bool SeesThrough(GameObject& root) {
    if (root.GetComponent<Controller>() || root.GetComponent<EnemyController>()) return true;
    const Surface* surface = root.GetComponent<Surface>();
    return surface && surface->Cover;
}

}  // namespace

float HalfHeightAngle(float height, float distance) {
    if (!(distance > 0)) return -1;
    const float s = std::fabs(height * 0.5f / distance);
    // Written negated so that NaN fails too. A 2 m window at 10 m gives s = 0.1, about 5.7
    // degrees.
    if (!(s <= 1)) return -1;
    return std::asin(s) * mathx::kRad2Deg;
}

bool CheckRaycast(const Transform& target, const Transform& eye, float horizontalAngle, float height,
                  float distance, bool attacking, bool inGrass) {
    const Vec3 from = eye.position();
    const Vec3 to = target.position();
    const Vec3 toTarget = to - from;
    // The view window first: the line is cast only toward a point inside it.
    const float halfHeight = HalfHeightAngle(height, distance);
    if (halfHeight < 0) return false;
    const Vec3 forward = eye.forward();
    if (!(std::fabs(mathx::DeltaAngle(YawOf(forward), YawOf(toTarget))) < horizontalAngle / 2)) return false;
    if (!(std::fabs(mathx::DeltaAngle(PitchOf(forward), PitchOf(toTarget))) < halfHeight)) return false;
    if (inGrass && !attacking && glm::length(toTarget) > kCloseNoticeDistance) return false;

    int ignored = Layers::GetMask({"Enemy"});
    if (attacking) ignored |= Layers::GetMask({"Grass"});
    RaycastHit hit;
    // Only the one reported hit is judged, by its root object, so a collider on a character's limb
    // counts as the character.
    if (Physics::Linecast(from, to, hit, ~ignored) && hit.transform)
        return SeesThrough(hit.transform->root().gameObject());
    return true;
}

}  // namespace sortie::AIHelper
