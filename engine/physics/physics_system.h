#pragma once
// PhysicsSystem: one Bullet dynamics world per World. It steps in the fixed phase (after
// FixedUpdate), keeps Bullet in step with the transforms, writes dynamic bodies back, and calls
// the contact callbacks. It also answers the queries (see physics.h for the static forms).
// Owned by its World (World::System<PhysicsSystem>()); it owns the Bullet world, and borrows
// the collision objects that colliders and rigid bodies own while they are enabled.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/raycast_hit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace sortie {

class Collider;
class Rigidbody;
class CharacterController;
class Joint;
class ContactTracker;
struct PhysicsWorld;

struct PhysicsConfig {
    Vec3 gravity{0, -9.81f, 0};      // m/s², finite
    bool queriesHitTriggers = true;  // what QueryTriggerInteraction::UseGlobal means
    int solverIterations = 10;       // 1..100
    float contactSlop = 0.01f;       // metres: collision pairs count within this gap, 0..0.1
    // Seconds, > 0: how long a body (with everything jointed to or resting on it) must stay
    // below its sleep velocities before the simulation puts it to sleep (Bullet's
    // deactivation time, applied to this world's steps).
    float sleepTime = 2.0f;
    // Returns the config with out-of-range values replaced by defaults (warning each once).
    PhysicsConfig Validated() const;
};

class PhysicsSystem final : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void FixedStep(World& world, float dt) override;
    // A destroy-pending object's colliders and bodies leave Bullet at once: no more contacts
    // or query hits, and Exit now for the pairs they were in.
    void DestroyRequested(World& world, Object& object) override;
    // The contacts this frame's steps ended are no longer read (ContactsOf).
    void EndFrame(World& world) override;
    SystemOrder order() const override { return SystemOrder::Physics; }

    const PhysicsConfig& config() const { return config_; }
    void SetConfig(const PhysicsConfig& config);
    Vec3 gravity() const { return config_.gravity; }
    void SetGravity(const Vec3& g);

    // Brings Bullet up to date with transforms, layers and configured fields now (the step
    // does it anyway); queries between steps see what the last sync saw.
    void SyncTransforms();

    // --- queries (layer mask bits are layers; see raycast_hit.h for defaults) ---
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                 float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider on the ray, nearest first, one hit per collider.
    std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Linecast(const Vec3& start, const Vec3& end, RaycastHit* hit,
                  int layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; colliders it overlaps at the start are not reported.
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                    float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the volume, in creation order.
    std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapBox(
        const Vec3& center, const Vec3& halfExtents, const Quat& orientation = QuatIdentity(),
        int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const Vec3& center, float radius, int layerMask = kDefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders touching `object`'s colliders (its own, and those attached to a rigid body
    // on it) after the last physics step, or during a step of this frame that ended their
    // contact, each once: only a step begins or ends a contact, so a frame without a step
    // reads what the last one found; a collider that leaves the simulation (disabled,
    // destroyed) drops out at once. The reference holds until the next step, removal or the
    // end of the frame.
    const std::vector<Collider*>& ContactsOf(const GameObject& object) const;

    // Bullet's world, for tools and benchmarks that need raw access. Do not add or remove
    // objects owned by components through it.
    btDiscreteDynamicsWorld& bulletWorld();
    World& world() const { return *world_; }

    // Called by colliders, bodies and the mover; not for game code.
    void Register(Collider& c);
    // `notify` false: no Exit callbacks (the collider is being destroyed without OnDisable).
    void Unregister(Collider& c, bool notify = true);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void Register(Joint& j);
    void Unregister(Joint& j);
    // Places the collider anew (static, in a body, or following one); `warn` false at
    // registration, when fields may still be filled in.
    void Relink(Collider& c, bool warn = true);
    // Brings one collider up to date with its fields and transform.
    void SyncCollider(Collider& c);
    PhysicsWorld& internals() { return *bt_; }

    // The two bodies (all their colliders) stop colliding with each other, or collide again.
    // It lasts while both bodies are enabled.
    void IgnoreCollision(Rigidbody& a, Rigidbody& b, bool ignore = true);

private:
    void SyncBody(Rigidbody& b);
    void RebuildBody(Rigidbody& b);
    void ApplyBodyConfig(Rigidbody& b);
    void ApplyContinuousCollision(Rigidbody& b);
    void RefreshLayerTable();
    // Each joint's constraint exists while both its bodies are simulated and one is dynamic.
    void SyncJoints();
    void RemoveConstraint(Joint& j);
    // A body leaves: the joints on it lose their constraints and its ignored pairs end.
    void ForgetBody(Rigidbody& rb);
    // The enabled bodies, parents before children, for the write-back after a step: a
    // parent written after its child would carry the child off its simulated pose.
    std::vector<Rigidbody*> BodiesParentsFirst() const;
    bool HitsTriggers(QueryTriggerInteraction q) const;

    World* world_;
    PhysicsConfig config_;
    std::unique_ptr<PhysicsWorld> bt_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<Collider*> colliders_;  // enabled, in registration order
    std::vector<Rigidbody*> bodies_;    // enabled
    std::vector<Joint*> joints_;        // enabled
    std::vector<std::pair<Rigidbody*, Rigidbody*>> ignoredPairs_;
    uint64_t tableRevision_ = 0;
};

}  // namespace sortie
