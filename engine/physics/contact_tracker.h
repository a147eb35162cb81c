#pragma once
// ContactTracker: finds the touching collider pairs after each physics step, compares them with
// the previous step's, and calls OnTrigger*/OnCollision* Enter, Stay and Exit on the components
// of both colliders' objects (and of the objects owning their rigid bodies). A side gets Exit
// only after it had Enter; destroy-pending colliders and components get nothing. Between steps
// it keeps the pairs readable per object (ContactsOf): those touching after the last step and
// those a step of this frame ended. Only a step begins or ends a contact, so a frame without
// one reads what the last one left. Internal to the physics module; owned by the PhysicsSystem.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collision.h"

namespace sortie {

struct PhysicsWorld;
class Collider;
class GameObject;

class ContactTracker {
public:
    explicit ContactTracker(PhysicsWorld& bt) : bt_(bt) {}

    // Reads Bullet's contact manifolds and delivers the callbacks. `slop` (metres): collision
    // contacts count up to this gap; trigger contacts need real overlap.
    void Update(float slop);
    // `c` is leaving the simulation (disabled, destroyed, removed): Exit for its pairs now,
    // while it still exists.
    // With `notify` false the pairs are dropped without callbacks (the collider is being torn
    // down and its object may be half gone).
    void Forget(Collider& c, bool notify = true);
    size_t pairCount() const { return pairs_.size(); }
    // The colliders touching the colliders of `object` (its own, and those attached to a
    // rigid body on it: whoever gets that object's callbacks) after the last step, or in a
    // step of this frame that has ended their contact, each once, in pair order. Empty when
    // nothing touched it.
    const std::vector<Collider*>& ContactsOf(const GameObject& object) const;
    // The frame is over: the pairs its steps ended are no longer read.
    void EndFrame();

private:
    struct Key {
        const Collider* a;
        const Collider* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.a) * 31 ^ std::hash<const void*>()(k.b);
        }
    };
    struct Pair {
        Ref<Collider> a, b;  // a has the lower instance id
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // a's view: normals point toward a
        Vec3 impulseOnA{0};
        Vec3 velocityA{0}, velocityB{0};
        bool told[2] = {false, false};  // side a, side b had their Enter (and are owed Exit)
    };
    enum class Event { Enter, Stay, Exit };
    void Deliver(const Key& key, const Pair& p, Event e);
    void RebuildContactsByObject();

    PhysicsWorld& bt_;
    std::vector<Pair> pairs_;
    std::unordered_map<Key, size_t, KeyHash> index_;
    // Pairs a step of this frame ended (still read by ContactsOf until the frame ends).
    std::vector<Key> endedThisFrame_;
    // Per object taking callbacks: the other colliders of its pairs (rebuilt with pairs_).
    std::unordered_map<const GameObject*, std::vector<Collider*>> byObject_;
};

}  // namespace sortie
