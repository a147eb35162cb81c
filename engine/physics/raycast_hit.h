#pragma once
// Query results and options shared by every query.
#include <limits>

#include "engine/math/mathx.h"

namespace sortie {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// Whether a query counts trigger colliders. UseGlobal follows
// PhysicsConfig::queriesHitTriggers (true by default: triggers are hit).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

inline constexpr int kAllLayers = ~0;
// Every layer except 2 ("Ignore Raycast"): the default mask of every query.
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Vec3 point{0};       // world
    Vec3 normal{0};      // unit, surface normal at the point
    float distance = 0;  // metres from the query's origin (along the cast for sweeps)
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null
    Transform* transform = nullptr;  // the body's object, else the collider's: what was hit
    int triangleIndex = -1;          // mesh colliders, else -1

    GameObject* gameObject() const;
};

}  // namespace sortie
