#pragma once
// What contact callbacks receive. Pointers are valid during the callback (and the frame).
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0};         // world, midway between the two surfaces
    Vec3 normal{0};        // unit, from the other collider toward this one
    float separation = 0;  // metres, negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One side's view of a touching pair: everything is about the *other* side.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its rigid body, or null
    GameObject* gameObject = nullptr;  // its rigid body's object, else its own
    Transform* transform = nullptr;
    // The other's velocity minus this side's (m/s), taken before the step resolved the contact.
    Vec3 relativeVelocity{0};
    Vec3 impulse{0};                     // N·s the solver applied to this side over the step
    std::vector<ContactPoint> contacts;  // empty on Exit
};

}  // namespace sortie
