#pragma once
// Joints: a rigid body tied to another (its connectedBody) at an anchor, with limits. The
// joint sits on the object of the body it moves; the anchor is a point of that object, at its
// origin by default (a bone's joint is where the bone begins). The joint's axes are fixed in
// both bodies as they lie when the joint is first enabled (the rest pose), so limits are
// measured from that pose. The Bullet constraint exists while both bodies are in the
// simulation and at least one of them is dynamic; two kinematic bodies are left alone.
// The two bodies of a joint do not collide with each other unless enableCollision is set.
// A joint without a body on its object or without a connected body is reported (an error,
// once) and does nothing.
#include <memory>

#include "engine/core/component.h"
#include "engine/math/mathx.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace sortie {

class Rigidbody;

namespace detail {
struct JointBinding;
}

class Joint : public Behaviour {
public:
    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};  // point of this object, local metres
    // Main axis in this object's local frame: the twist axis of a cone-twist joint, the turning
    // axis of a hinge. Need not be unit; a zero axis is reported and +X used.
    Vec3 axis{1, 0, 0};
    // A second axis (local), made perpendicular to `axis`: the direction of the cone's first
    // swing limit; for a hinge, the direction at angle 0.
    Vec3 secondaryAxis{0, 1, 0};
    bool enableCollision = false;

    // The bodies' angles around the joint now, degrees, relative to the rest pose.
    struct Angles {
        float swing = 0;  // of the main axis away from its rest direction (always >= 0)
        float twist = 0;  // about the main axis, signed; for a hinge, the hinge angle
    };
    Angles CurrentAngles() const;
    // Whether the Bullet constraint exists now.
    bool IsActive() const;

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet side; for engine/physics only.
    detail::JointBinding& binding() const { return *binding_; }
    // Builds the constraint of this kind between the connected body `a` and this joint's body
    // `b` at the joint's frames in each; for engine/physics only.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const = 0;

    template <class V>
    void Visit(V& v) {
        v("connectedBody", connectedBody);
        v("anchor", anchor);
        v("axis", axis);
        v("secondaryAxis", secondaryAxis);
        v("enableCollision", enableCollision);
    }

private:
    std::unique_ptr<detail::JointBinding> binding_;
};

// A ball joint whose main axis swings within an elliptic cone and twists within a range:
// shoulders, hips, spine and neck. Limits in degrees, 0..180 each.
class ConeTwistJoint final : public Joint {
public:
    static constexpr const char* kTypeName = "ConeTwistJoint";
    float swingLimit1 = 45;  // toward secondaryAxis and away from it
    float swingLimit2 = 45;  // toward the third axis (axis x secondaryAxis) and away
    float twistLimit = 30;   // either way about the main axis

    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;

    template <class V>
    void Visit(V& v) {
        Joint::Visit(v);
        v("swingLimit1", swingLimit1);
        v("swingLimit2", swingLimit2);
        v("twistLimit", twistLimit);
    }
};

// A hinge turning about its main axis between two angles: elbows and knees. Degrees,
// -180..180, lower <= upper; 0 is the rest pose.
class HingeJoint final : public Joint {
public:
    static constexpr const char* kTypeName = "HingeJoint";
    float lowerLimit = -90;
    float upperLimit = 0;

    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;

    template <class V>
    void Visit(V& v) {
        Joint::Visit(v);
        v("lowerLimit", lowerLimit);
        v("upperLimit", upperLimit);
    }
};

}  // namespace sortie
