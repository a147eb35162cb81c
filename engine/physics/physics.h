#pragma once
// Physics: the static face of the physics module. Queries and gravity act on the current
// world's PhysicsSystem (World::Current()); with no world they find nothing. The layer
// collision table is one for the process, as in the project settings.
#include <string>
#include <vector>

#include "engine/core/serde.h"
#include "engine/physics/layer_collision.h"
#include "engine/physics/raycast_hit.h"

namespace sortie {

class Collider;
class PhysicsSystem;
class Rigidbody;

class Physics {
public:
    // The current world's system, created on first use; null without a current world.
    static PhysicsSystem* System();

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static void SyncTransforms();

    // --- the layer-pair table (contacts, triggers and the mover follow it) ---
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Two enabled bodies (all their colliders) stop colliding with each other, or collide
    // again; it lasts while both stay enabled.
    static void IgnoreCollision(Rigidbody& a, Rigidbody& b, bool ignore = true);
    static const LayerCollisionTable& layerCollisionTable();
    static void SetLayerCollisionTable(const LayerCollisionTable& table);
    // Loads the project settings' array of ignored layer pairs (see LayerCollisionTable::
    // FromJson). Bad entries are skipped and listed in `errors`; false when there was any.
    static bool LoadLayerCollisionTable(const Json& ignoredPairs, std::vector<std::string>& errors);

    // --- queries (see PhysicsSystem for their rules) ---
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        const Vec3& center, const Vec3& halfExtents, const Quat& orientation = QuatIdentity(),
        int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vec3& center, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace sortie
