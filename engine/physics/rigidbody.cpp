/*
 * Passes velocity, force and sleep calls on to a Bullet body held in a binding that PhysicsSystem
 * also works with; enabling and disabling register and unregister the component there. Calls that
 * touch Bullet first ask Live for the body: without one, reads fall back to zero, false or the
 * transform's pose, and writes do nothing. Forces gather in Bullet until a step uses them, while
 * impulses change the velocity at once. MovePosition and MoveRotation only store a target in the
 * binding, so they need no live body.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_system.h"

namespace sortie {

namespace {
// Null unless the binding has a system and its body is in the world, so one null test covers both
// conditions for the callers.
btRigidBody* Live(const Rigidbody& rb) {
    const auto& b = rb.binding();
    return b.system && b.inWorld ? b.body.get() : nullptr;
}

// A NaN or infinity stored in a Bullet body would spread through the solver to whatever it
// touches, so callers drop the whole input and keep the old state.
bool CheckFinite(const Rigidbody& rb, const Vec3& v, const char* what) {
    if (mathx::IsFinite(v)) return true;
    WarnOnce(&rb, "nan-input", std::string("Rigidbody ") + what + " ignored: not finite");
    return false;
}
}  // namespace

Rigidbody::Rigidbody() : binding_(std::make_unique<detail::BodyBinding>()) {}

// Covers a body destroyed while still registered, which would leave PhysicsSystem with a dangling
// pointer.
Rigidbody::~Rigidbody() {
    if (binding_->system) binding_->system->Unregister(*this);
}

void Rigidbody::OnEnable() {
    world().System<PhysicsSystem>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (binding_->system) binding_->system->Unregister(*this);
}

float Rigidbody::appliedCcdRadius() const {
    const btRigidBody* b = Live(*this);
    return b ? b->getCcdSweptSphereRadius() : 0.0f;
}

Vec3 Rigidbody::velocity() const {
    const btRigidBody* b = Live(*this);
    return b ? ToGlm(b->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    btRigidBody* b = Live(*this);
    if (!b || !CheckFinite(*this, v, "velocity")) return;
    b->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so the new velocity would have no effect without this.
    // Waking also restarts the deactivation timer.
    b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* b = Live(*this);
    return b ? ToGlm(b->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    btRigidBody* b = Live(*this);
    if (!b || !CheckFinite(*this, w, "angular velocity")) return;
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
}

// While live, this is Bullet's pose, which does not yet show a transform edited since the last
// sync.
Vec3 Rigidbody::position() const {
    const btRigidBody* b = Live(*this);
    return b ? ToGlm(b->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    const btRigidBody* b = Live(*this);
    return b ? ToGlm(b->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = Live(*this);
    if (!b || binding_->kinematic || !CheckFinite(*this, force, "force")) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: for mass 4 and a wanted 3
            // m/s², the force is 12 and 12 / 4 gives 3. VelocityChange does the same with an
            // impulse.
            b->applyCentralForce(f * binding_->mass);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(f * binding_->mass);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = Live(*this);
    if (!b || binding_->kinematic || !CheckFinite(*this, torque, "torque")) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-free modes: turn the wanted angular acceleration (or velocity change) into
            // a torque (or impulse) through the inertia, axis by axis in the body's frame.
            const btMatrix3x3& basis = b->getWorldTransform().getBasis();
            const btVector3 inv = b->getInvInertiaDiagLocal();
            // Vector times matrix multiplies by the transpose, which for a rotation is the
            // inverse.
            btVector3 local = t * basis;  // world to body
            // Dividing by the inverse inertia undoes Bullet's later multiplication: with inv 0.5
            // and a wanted 3, the torque is 6. An inverse of 0 marks an axis that cannot turn, and
            // gets 0 instead of a division by zero.
            for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
            const btVector3 scaled = basis * local;
            if (mode == ForceMode::Acceleration)
                b->applyTorque(scaled);
            else
                b->applyTorqueImpulse(scaled);
            break;
        }
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    btRigidBody* b = Live(*this);
    if (!b || binding_->kinematic || !CheckFinite(*this, force, "force") ||
        !CheckFinite(*this, position, "force position"))
        return;
    // Bullet takes the offset from the centre of mass, in world axes, and adds the torque rel x f.
    // A force of (0, 0, 10) applied 2 m along x gives the torque (0, -20, 0).
    const btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * binding_->mass, rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(f * binding_->mass, rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    btRigidBody* b = Live(*this);
    if (!b || binding_->kinematic) return;
    if (!mathx::IsFinite(force) || !mathx::IsFinite(radius) || !mathx::IsFinite(upwardsModifier) ||
        !CheckFinite(*this, position, "explosion centre"))
        return (void)WarnOnce(this, "nan-input", "Rigidbody explosion ignored: not finite");
    const Vec3 centre = ToGlm(b->getCenterOfMassPosition());
    // Distance to the body's surface, approximated by the bounds of its colliders.
    Bounds box{centre, Vec3(0)};
    // The first collider replaces the starting box instead of growing it, so the centre of mass
    // does not count as surface when the colliders lie away from it. Without colliders, the
    // distance is measured to the centre.
    bool first = true;
    for (Collider* c : binding_->children) {
        const Bounds cb = c->bounds();
        if (first)
            box = cb;
        else {
            box.Encapsulate(cb.min());
            box.Encapsulate(cb.max());
        }
        first = false;
    }
    const float distance = std::sqrt(box.SqrDistance(position));
    if (radius > 0 && distance > radius) return;
    // Linear falloff: radius 10 and distance 2.5 give 0.75, so a force of 400 pushes with 300. A
    // radius of 0 or less means full force at any distance.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered centre; the falloff keeps the real one. A body 2 m to
    // the side at equal height, with modifier 2, is pushed up at 45 degrees.
    Vec3 dir = centre - (position - Vec3(0, upwardsModifier, 0));
    // Normalizing a near-zero vector would give NaN, so a blast at the centre pushes straight up.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : vec3::up;
    AddForce(dir * (force * falloff), mode);
}

// Nothing moves during this call, and a second call before the target is used replaces the first.
void Rigidbody::MovePosition(const Vec3& p) {
    if (!CheckFinite(*this, p, "MovePosition")) return;
    binding_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& r) {
    // The length test keeps the normalization below from dividing by zero.
    if (!mathx::IsFinite(r) || glm::length(r) < 1e-6f)
        return (void)WarnOnce(this, "nan-input", "Rigidbody MoveRotation ignored: not finite");
    binding_->moveRotation = glm::normalize(r);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = Live(*this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Live(*this)) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = Live(*this);
    if (!b || binding_->kinematic) return;
    // Velocities are cleared before the state changes, so a later wake-up starts from rest instead
    // of resuming the old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

}  // namespace sortie
