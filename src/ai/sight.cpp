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
    if (!(s <= 1)) return -1;
    return std::asin(s) * mathx::kRad2Deg;
}

bool CheckRaycast(const Transform& target, const Transform& eye, float horizontalAngle, float height,
                  float distance, bool attacking, bool inGrass) {
    const Vec3 from = eye.position();
    const Vec3 to = target.position();
    const Vec3 toTarget = to - from;
    const float yawDiff = mathx::DeltaAngle(YawOf(eye.forward()), YawOf(toTarget));
    const float pitchDiff = mathx::DeltaAngle(PitchOf(eye.forward()), PitchOf(toTarget));

    int ignored = Layers::GetMask({"Enemy"});
    if (attacking) ignored |= Layers::GetMask({"Grass"});
    RaycastHit hit;
    bool blocked = false;
    if (Physics::Linecast(from, to, hit, ~ignored) && hit.transform)
        blocked = !SeesThrough(hit.transform->root().gameObject());
    if (inGrass && !attacking && glm::length(toTarget) > kCloseNoticeDistance) blocked = true;

    const float halfHeight = HalfHeightAngle(height, distance);
    return std::fabs(yawDiff) < horizontalAngle / 2 && !blocked && halfHeight >= 0 &&
           std::fabs(pitchDiff) < halfHeight;
}

}  // namespace sortie::AIHelper
