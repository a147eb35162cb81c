#include "engine/physics/joint.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_system.h"

namespace sortie {

Joint::Joint() : binding_(std::make_unique<detail::JointBinding>()) {}

Joint::~Joint() {
    if (binding_->system) binding_->system->Unregister(*this);
}

void Joint::OnEnable() {
    world().System<PhysicsSystem>().Register(*this);
}

void Joint::OnDisable() {
    if (binding_->system) binding_->system->Unregister(*this);
}

bool Joint::IsActive() const {
    return binding_->inWorld;
}

namespace {

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The joint's frame in its own object: origin at the anchor, X along the main axis, Y along
// the secondary axis made perpendicular.
btTransform LocalFrame(const Joint& j) {
    btVector3 x = ToBt(j.axis);
    if (!(x.length2() > 1e-12f) || !IsFinite(x)) {
        WarnOnce(&j, "joint-axis", "Joint: axis is zero or not finite; using +X");
        x = btVector3(1, 0, 0);
    }
    x.normalize();
    btVector3 y = ToBt(j.secondaryAxis);
    y -= x * x.dot(y);
    if (!(y.length2() > 1e-12f) || !IsFinite(y)) {
        y = std::abs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
        y -= x * x.dot(y);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btVector3 anchor = ToBt(j.anchor);
    if (!IsFinite(anchor)) anchor.setZero();
    return btTransform(basis, anchor);
}

float Degrees(float radians) {
    return radians * 180.0f / float(M_PI);
}
float Radians(float degrees) {
    return degrees * float(M_PI) / 180.0f;
}

}  // namespace

void CaptureJointRest(Joint& j, const Rigidbody& connected) {
    detail::JointBinding& b = j.binding();
    b.frameA = LocalFrame(j);
    b.frameB = PoseOf(connected.transform()).inverse() * PoseOf(j.transform()) * b.frameA;
    b.restCaptured = true;
}

Joint::Angles Joint::CurrentAngles() const {
    const detail::JointBinding& b = *binding_;
    const Rigidbody* other = connectedBody.get();
    if (!b.restCaptured || !other) return {};
    const btTransform worldA = PoseOf(transform()) * b.frameA;
    const btTransform worldB = PoseOf(other->transform()) * b.frameB;
    // This frame seen from the connected one: swing moves X off its rest direction, twist
    // turns about it.
    const btQuaternion rel = (worldB.inverse() * worldA).getRotation();
    const btVector3 x = quatRotate(rel, btVector3(1, 0, 0));
    Angles a;
    a.swing = Degrees(std::acos(std::clamp<btScalar>(x.x(), -1, 1)));
    // Twist: the part of the rotation about X (swing-twist decomposition).
    btQuaternion twist(rel.x(), 0, 0, rel.w());
    if (twist.length2() < 1e-12f) return a;
    twist.normalize();
    float angle = 2 * std::atan2(twist.x(), twist.w());
    if (angle > float(M_PI)) angle -= 2 * float(M_PI);
    if (angle < -float(M_PI)) angle += 2 * float(M_PI);
    a.twist = Degrees(angle);
    return a;
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                                  const btTransform& frameA,
                                                                  const btTransform& frameB) const {
    auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    auto limit = [this](float degrees, const char* field) {
        if (!(degrees >= 0 && degrees <= 180)) {
            WarnOnce(this, field, std::string("ConeTwistJoint: ") + field +
                                      " must be within 0..180 degrees; clamped");
            degrees = std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 180.0f) : 0.0f;
        }
        return Radians(degrees);
    };
    // Bullet's first swing span is the twist axis's swing toward the frame's Y, the second
    // toward its Z.
    c->setLimit(limit(swingLimit1, "swingLimit1"), limit(swingLimit2, "swingLimit2"),
                limit(twistLimit, "twistLimit"), 1.0f, 0.3f, 1.0f);
    return c;
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
    // Bullet's hinge turns about its frame's Z: the joint's X becomes that Z.
    const btMatrix3x3 toHinge(0, 0, 1, 1, 0, 0, 0, 1, 0);  // columns: Y, Z, X of the joint
    const btTransform hingeA(frameA.getBasis() * toHinge, frameA.getOrigin());
    const btTransform hingeB(frameB.getBasis() * toHinge, frameB.getOrigin());
    auto c = std::make_unique<btHingeConstraint>(a, b, hingeA, hingeB);
    float lower = lowerLimit, upper = upperLimit;
    if (!(lower >= -180 && upper <= 180 && lower <= upper)) {
        WarnOnce(this, "hinge-limits",
                 "HingeJoint: limits must satisfy -180 <= lowerLimit <= upperLimit <= 180; "
                 "using -90..0");
        lower = -90;
        upper = 0;
    }
    // Bullet measures the connected body's frame against this one's: the opposite sign.
    c->setLimit(Radians(-upper), Radians(-lower), 1.0f, 0.3f, 1.0f);
    return c;
}

}  // namespace sortie
