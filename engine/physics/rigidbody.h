#pragma once
// Rigidbody: makes its object (and the solid colliders on it and on children without a body of
// their own) one Bullet rigid body. A dynamic body is moved by the simulation and writes its
// pose back to the transform after every step; a kinematic body follows its transform (or
// MovePosition/MoveRotation) and pushes dynamic bodies. The body's origin is the object's
// position. Owned by its GameObject; its Bullet state is owned by the component.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie {

namespace detail {
struct BodyBinding;
}

enum class ForceMode {
    Force,           // N, continuous over the step (uses mass)
    Acceleration,    // m/s², continuous over the step (ignores mass)
    Impulse,         // N·s, at once (uses mass)
    VelocityChange,  // m/s, at once (ignores mass)
};

// Bits of Rigidbody::constraints: axes the simulation may not move or turn about.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    Rigidbody();
    ~Rigidbody() override;

    // Configured values; changes take effect at the next physics step (or SyncTransforms).
    float mass = 1.0f;          // kg, > 0
    float drag = 0.0f;          // 1/s linear damping, >= 0
    float angularDrag = 0.05f;  // 1/s angular damping, >= 0
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = kFreezeNone;  // RigidbodyConstraints bits
    // Continuous collision for a dynamic body: when it moves farther in one step than its CCD
    // radius, Bullet sweeps a sphere of that radius along the motion and stops the body at what
    // it would pass through (a fast projectile at a thin wall, a small casing at the floor).
    bool continuousCollision = true;
    // Metres, >= 0. 0: automatic, half the smallest extent of the body's colliders (so a body
    // that moves less than half its own thickness a step is never swept).
    float ccdRadius = 0;
    // A dynamic body slower than both of these (m/s and rad/s, >= 0) for the world's sleep
    // time, together with every body jointed to or resting on it, is put to sleep: it stops
    // being simulated until something touches, pushes or moves it.
    float sleepVelocity = 0.8f;
    float sleepAngularVelocity = 1.0f;
    // The CCD radius in use (the automatic one when ccdRadius is 0); 0 while CCD is off.
    float appliedCcdRadius() const;

    // Velocities in world space: m/s and rad/s. Setting wakes the body; NaN is refused.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // The body's pose as the simulation holds it.
    Vec3 position() const;
    Quat rotation() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point: pushes and turns.
    void AddForceAtPosition(const Vec3& force, const Vec3& position,
                            ForceMode mode = ForceMode::Force);
    // A blast at `position`: pushes the body away from it with `force` falling off linearly to
    // zero at `radius` (radius 0: no fall-off), measured to the nearest point of the body's
    // bounds. `upwardsModifier` lowers the blast point for the direction only, lifting bodies.
    void AddExplosionForce(float force, const Vec3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Moves the body to a pose at the next step; a kinematic body sweeps there and pushes what
    // it meets, a dynamic one is placed there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet side; for engine/physics only.
    detail::BodyBinding& binding() const { return *binding_; }

    template <class V>
    void Visit(V& v) {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("constraints", constraints);
        v("continuousCollision", continuousCollision);
        v("ccdRadius", ccdRadius);
        v("sleepVelocity", sleepVelocity);
        v("sleepAngularVelocity", sleepAngularVelocity);
    }

private:
    std::unique_ptr<detail::BodyBinding> binding_;
};

}  // namespace sortie
