#pragma once
// Points an enemy generates for itself: search points, strafing destinations and the check
// that a direction from an origin leads onto the navigation mesh. The objects made here are
// owned by the enemy that asked for them, which destroys them.
#include <string_view>

#include "engine/core/transform.h"

namespace sortie {
class World;
}

namespace sortie::AIHelper {

// A generated point counts when the mesh has a point this close to it (m).
inline constexpr float kPointOnMeshDistance = 3;
// Attempts one request makes before it gives up.
inline constexpr int kPointAttempts = 3;

// An empty object named "Point to check" at `position`; `type` ("warning", "attack") says why.
Transform& CreatePointToCheck(World& world, const Vec3& position, std::string_view type);

// A point `distance` m from `origin` along `direction` (normalised here) when the mesh passes
// within kPointOnMeshDistance of it, at the origin's height. A failed attempt tries again
// while `attempts` (counted up here; the caller resets it) is below kPointAttempts: with
// `randomNextDirection` in a new random direction, otherwise at half the distance. A zero
// direction is a failed attempt. Null when every attempt fails.
Transform* GeneratePointOnNavMesh(World& world, const Vec3& origin, Vec3 direction, float distance,
                                  int& attempts, bool randomNextDirection);

}  // namespace sortie::AIHelper
