#pragma once
// ContactTracker: finds the touching collider pairs after each physics step, compares them with
// the previous step's, and calls OnTrigger*/OnCollision* Enter, Stay and Exit on the components
// of both colliders' objects (and of the objects owning their rigid bodies). A side gets Exit
// only after it had Enter; destroy-pending colliders and components get nothing. Internal to the
// physics module; owned by the PhysicsSystem.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collision.h"

namespace sortie {

struct PhysicsWorld;
class Collider;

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

    PhysicsWorld& bt_;
    std::vector<Pair> pairs_;
    std::unordered_map<Key, size_t, KeyHash> index_;
};

}  // namespace sortie
