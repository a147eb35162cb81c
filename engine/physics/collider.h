#pragma once
// Collider: the base of every shape that takes part in physics. A collider uses its object's
// layer and follows its transform (position, rotation and scale). Without a rigid body on its
// object or above it, it is static; with one, it is part of that body (a trigger keeps its own
// Bullet object that moves with the body). Owned by its GameObject; its Bullet state is owned
// by the collider and registered with the world's PhysicsSystem while enabled.
#include <memory>

#include "engine/core/component.h"
#include "engine/math/bounds.h"

namespace sortie {

struct MeshData;
class Rigidbody;
class PhysicsSystem;
namespace detail {
struct ColliderBinding;
}

// The configured shape of a collider in its object's local space, before scale.
struct ShapeDesc {
    enum class Type { Box, Sphere, Capsule, Mesh, ConvexMesh, Controller };
    Type type = Type::Box;
    Vec3 center{0};                  // metres, local
    Vec3 size{1};                    // Box: full size on each axis, metres
    float radius = 0.5f;             // Sphere, Capsule, Controller: metres
    float height = 2.0f;             // Capsule, Controller: end to end, metres (>= 2 * radius)
    int direction = 1;               // Capsule axis: 0 X, 1 Y, 2 Z
    const MeshData* mesh = nullptr;  // Mesh, ConvexMesh
    uint64_t meshVersion = 0;
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    // A trigger reports OnTrigger* contacts and never blocks; changing it takes effect at the
    // next physics step (or SyncTransforms).
    bool isTrigger = false;
    float friction = 0.6f;    // Coulomb coefficient, >= 0
    float bounciness = 0.0f;  // restitution, 0..1

    // The rigid body this collider is part of (on its object or above), or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as it is now; empty (size 0 at the object's
    // position) while the collider is disabled or its shape is degenerate.
    Bounds bounds() const;
    // The configured shape (what the subclass's fields say).
    virtual ShapeDesc Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet side; for engine/physics only.
    detail::ColliderBinding& binding() const { return *binding_; }

    template <class V>
    void VisitCollider(V& v) {
        v("isTrigger", isTrigger);
        v("friction", friction);
        v("bounciness", bounciness);
    }

protected:
    Collider();

private:
    std::unique_ptr<detail::ColliderBinding> binding_;
};

}  // namespace sortie
