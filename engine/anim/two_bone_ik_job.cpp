#include "engine/anim/two_bone_ik_job.h"

#include <algorithm>
#include <cmath>

namespace sortie {

bool TwoBoneIKJob::Validate() const {
    if (!startCorrection || !midCorrection) return false;
    if (!mathx::IsFinite(start) || !mathx::IsFinite(mid) || !mathx::IsFinite(end) ||
        !mathx::IsFinite(target) || !mathx::IsFinite(pole))
        return false;
    return weight >= 0 && weight <= 1;
}

namespace {

// Any unit vector perpendicular to `u`.
Vec3 Perpendicular(const Vec3& u) {
    const Vec3 axis = std::abs(u.y) < 0.9f ? vec3::up : vec3::right;
    return glm::normalize(glm::cross(u, axis));
}

}  // namespace

bool TwoBoneIKJob::Run() const {
    if (!Validate()) return false;
    *startCorrection = QuatIdentity();
    *midCorrection = QuatIdentity();
    if (reached) *reached = false;
    const float a = glm::length(mid - start);
    const float b = glm::length(end - mid);
    if (a < 1e-6f || b < 1e-6f || weight <= 0) return true;

    const Vec3 goal = glm::mix(end, target, weight);
    Vec3 toGoal = goal - start;
    float d = glm::length(toGoal);
    const Vec3 u = d > 1e-6f ? toGoal / d : mathx::Normalized(end - start);
    if (glm::length(u) < 0.5f) return true;  // start, end and goal all coincide
    const float minReach = std::abs(a - b) + 1e-5f, maxReach = a + b;
    if (reached) *reached = d <= maxReach + 1e-5f && d >= minReach - 1e-5f;
    d = std::clamp(d, minReach, maxReach);

    // Bend direction: the pole, else the current bend, made perpendicular to the goal line.
    Vec3 bend = glm::length(pole) > 1e-6f ? pole : mid - start;
    bend -= glm::dot(bend, u) * u;
    if (glm::length(bend) < 1e-6f) {
        bend = (mid - start) - glm::dot(mid - start, u) * u;
        if (glm::length(bend) < 1e-6f) bend = Perpendicular(u);
    }
    bend = glm::normalize(bend);

    // Law of cosines: where the middle joint lies along the goal line and off it.
    const float x = (a * a - b * b + d * d) / (2 * d);
    const float h = std::sqrt(std::max(a * a - x * x, 0.0f));
    const Vec3 newMid = start + u * x + bend * h;
    const Vec3 newEnd = start + u * d;

    const Quat sc = mathx::FromToRotation(mid - start, newMid - start);
    const Vec3 lower = sc * (end - mid);
    const Quat mc = mathx::FromToRotation(lower, newEnd - newMid);
    *startCorrection = sc;
    *midCorrection = mc;
    return true;
}

}  // namespace sortie
