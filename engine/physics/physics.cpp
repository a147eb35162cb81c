/*
 * Forwards static calls to the current world's PhysicsSystem, looked up afresh on each call, so a
 * change of current world takes effect at the next one. The layer functions bypass that lookup and
 * work on the global table, with or without a world. Changes to that table go through
 * SetLayerCollisionTable, which also advances the revision counter.
 */
#include "engine/physics/physics.h"

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_system.h"

namespace sortie {

PhysicsSystem* Physics::System() {
    World* w = World::Current();
    return w ? &w->System<PhysicsSystem>() : nullptr;
}

Vec3 Physics::gravity() {
    PhysicsSystem* s = System();
    // Without a world this reports the gravity of a default-constructed PhysicsConfig.
    return s ? s->gravity() : PhysicsConfig{}.gravity;
}

void Physics::SetGravity(const Vec3& g) {
    // Without a world the value is dropped, not kept for a world made current later.
    if (PhysicsSystem* s = System()) s->SetGravity(g);
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* s = System()) s->SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Edits a copy, since changing the global table in place would leave the revision counter
    // behind. An out-of-range layer leaves the copy equal to the original, so nothing is stored or
    // counted.
    LayerCollisionTable t = GlobalLayerTable();
    t.Ignore(layer1, layer2, ignore);
    SetLayerCollisionTable(t);
}

void Physics::IgnoreCollision(Rigidbody& a, Rigidbody& b, bool ignore) {
    if (PhysicsSystem* s = System()) s->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Collides is false for an out-of-range layer, so such a pair reads as ignored here, although
    // IgnoreLayerCollision refuses to set it.
    return !GlobalLayerTable().Collides(layer1, layer2);
}

const LayerCollisionTable& Physics::layerCollisionTable() {
    // The reference is to the live table, so a caller holding it sees later changes; copy it to
    // keep a snapshot.
    return GlobalLayerTable();
}

void Physics::SetLayerCollisionTable(const LayerCollisionTable& table) {
    // An equal table returns early, so the revision moves only when the contents differ. This also
    // covers a caller passing back the reference from layerCollisionTable().
    if (table == GlobalLayerTable()) return;
    GlobalLayerTable() = table;
    ++GlobalLayerTableRevision();
}

bool Physics::LoadLayerCollisionTable(const Json& ignoredPairs, std::vector<std::string>& errors) {
    LayerCollisionTable t;
    const bool ok = LayerCollisionTable::FromJson(ignoredPairs, t, errors);
    // The table is installed even when `ok` is false: valid pairs still apply, and input that is
    // no array makes every pair collide. The previous table is replaced, not merged with.
    SetLayerCollisionTable(t);
    return ok;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    // The null pointer stands for the hit the caller did not ask for; the other overload passes
    // its address.
    return s && s->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    // With no world the call stops before the system is reached, so `hit` keeps whatever the
    // caller had in it. Read it only after a true result.
    return s && s->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    return s ? s->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
             : std::vector<RaycastHit>{};
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, int layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    return s && s->Linecast(start, end, nullptr, layerMask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    return s && s->Linecast(start, end, &hit, layerMask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    return s && s->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    return s ? s->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    return s ? s->OverlapBox(center, halfExtents, orientation, layerMask, triggers)
             : std::vector<Collider*>{};
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    PhysicsSystem* s = System();
    return s && s->CheckSphere(center, radius, layerMask, triggers);
}

}  // namespace sortie
