/*
 * Makes marker objects in the world: GeneratePointOnNavMesh probes the mesh along a direction and
 * hands the first accepted point to CreatePointToCheck, whose transform it returns.
 */
#include "src/ai/nav_points.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace sortie::AIHelper {

namespace {
constexpr float kSearchRadius = 1000;  // m: how far the mesh is searched for the nearest point
}  // namespace

Transform& CreatePointToCheck(World& world, const Vec3& position, std::string_view) {
    GameObject* point = world.CreateObject("Point to check");
    point->transform().SetPosition(position);
    return point->transform();
}

Transform* GeneratePointOnNavMesh(World& world, const Vec3& origin, Vec3 direction, float distance,
                                  int& attempts, bool randomNextDirection) {
    while (true) {
        ++attempts;
        const float length = glm::length(direction);
        if (length > 1e-6f && std::isfinite(length) && std::isfinite(distance)) {
            const Vec3 p = origin + direction / length * distance;
            const NavMeshHit hit = world.System<NavSystem>().SamplePosition(p, kSearchRadius);
            if (hit.hit && glm::length(hit.position - p) <= kPointOnMeshDistance)
                return &CreatePointToCheck(world, Vec3(p.x, origin.y, p.z), "move");
        }
        // Tested after the probe, so even a caller that passes in an exhausted count gets one try.
        if (attempts >= kPointAttempts) return nullptr;
        if (randomNextDirection) {
            Random& r = world.random();
            const int a = r.Range(-5, 5);
            const int b = r.Range(-5, 5);
            // The fixed 1 keeps the length above zero even when both random parts are 0.
            direction = Vec3(float(a), 1, float(b));
        } else {
            // With attempts starting at 0, a distance of 8 m is tried at 8, 4 and 2 m.
            distance *= 0.5f;
        }
    }
}

}  // namespace sortie::AIHelper
