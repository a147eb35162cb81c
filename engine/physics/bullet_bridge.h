#pragma once
// Internal to engine/physics: the Bullet side of colliders and bodies, and conversions.
// Nothing outside this folder includes it.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/layer_collision.h"
#include "engine/physics/rigidbody.h"

namespace sortie {

class PhysicsSystem;

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToGlm(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToGlm(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline bool IsFinite(const btVector3& v) {
    return mathx::IsFinite(v.x()) && mathx::IsFinite(v.y()) && mathx::IsFinite(v.z());
}

// What a Bullet collision object stands for, kept in its user index 2.
enum ObjectFlags : int {
    kObjStatic = 1,       // a collider without a body
    kObjKinematic = 2,    // follows a transform (kinematic body, trigger on a body, mover)
    kObjDynamic = 4,      // simulated body
    kObjTrigger = 8,      // a trigger collider (never part of a body's compound)
    kObjController = 16,  // a CharacterController's capsule
    kObjBody = 32,        // a Rigidbody's compound; user pointer is the Rigidbody
};
// User pointer: the Collider (or the Rigidbody for kObjBody). User index: the object's layer.
// User index 3: bits of every layer inside (one bit, or the union of a body's colliders).

// The process-wide layer table and its revision (bumped on every change).
LayerCollisionTable& GlobalLayerTable();
uint64_t& GlobalLayerTableRevision();

// Broadphase filter: the layer table, and which kinds of objects pair at all.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// A kinematic body reads its next pose from here at each step.
struct PoseMotionState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

// Bullet's dynamics world, with its swept-sphere motion clamping (the body's CCD threshold and
// radius) applied to compound bodies too: Bullet clamps convex bodies only, and every body here
// is the compound of its colliders (continuous_collision.cpp).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    bool ClampCompoundMotion(btRigidBody& body, btScalar timeStep);
};

struct PhysicsWorld {
    btDefaultCollisionConfiguration collisionConfig;
    btCollisionDispatcher dispatcher{&collisionConfig};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &collisionConfig};
    PairFilter filter;
};

namespace detail {

struct ColliderBinding {
    PhysicsSystem* system = nullptr;  // set while registered
    // What the current shape was built from.
    ShapeDesc desc;
    Vec3 scale{1};
    bool trigger = false;
    int layer = 0;
    uint64_t version = ~0ull;  // transform version last synced
    bool valid = false;        // a usable shape exists
    bool built = false;        // desc/scale hold what was last tried
    // Shape storage. `shape` is what Bullet uses; triangle meshes keep their unscaled base.
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> vertices;
    std::vector<int> triangles;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btBvhTriangleMeshShape> meshBase;
    const MeshData* meshBuilt = nullptr;
    uint64_t meshVersionBuilt = 0;
    // Placement: a standalone object, or a child of a body's compound.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    Rigidbody* body = nullptr;  // the attached body (compound owner, or followed by a trigger)
    bool inCompound = false;    // a solid child of body's compound (else standalone)

    btCollisionShape* Shape() const {
        return shape ? shape.get() : static_cast<btCollisionShape*>(meshBase.get());
    }
};

struct BodyBinding {
    PhysicsSystem* system = nullptr;
    btCompoundShape compound{true, 0};
    PoseMotionState motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;  // compound child i is children[i]
    bool inWorld = false;
    // Configured values as applied to Bullet.
    float mass = -1, drag = -1, angularDrag = -1;
    bool kinematic = false, gravity = true;
    int constraints = -1;
    float sleepVelocity = -1, sleepAngularVelocity = -1;
    bool continuous = false;
    float ccdRadius = -1;
    int layer = -1;
    uint64_t version = ~0ull;  // transform version after our own write-back
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    btVector3 preStepVelocity{0, 0, 0};
};

struct JointBinding {
    PhysicsSystem* system = nullptr;  // set while registered
    // The joint's frame in each body, fixed at the rest pose.
    bool restCaptured = false;
    btTransform frameA = btTransform::getIdentity();  // in the joint's own body
    btTransform frameB = btTransform::getIdentity();  // in the connected body
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* bodyA = nullptr;  // the bodies the constraint ties
    Rigidbody* bodyB = nullptr;
    bool inWorld = false;
};

}  // namespace detail

// Fixes the joint's frames in both bodies from where they lie now.
void CaptureJointRest(Joint& j, const Rigidbody& connected);

// --- shapes (collider_shapes.cpp) ---

// Builds `b`'s Bullet shape for `d` at world scale `scale`; false (with a warning naming the
// collider, once) when the shape is degenerate.
// `warn` false: stay quiet (a collider being set up in code may get its mesh a moment later).
bool BuildShape(const Collider& c, detail::ColliderBinding& b, const ShapeDesc& d,
                const Vec3& scale, bool warn = true);
// The shape's world pose: the transform's rotation (upright for the mover) at the centre.
btTransform ColliderWorldPose(const Collider& c, const ShapeDesc& d);
// True when the world point lies inside a solid convex collider (not a triangle mesh).
bool ColliderContains(const Collider& c, const btCollisionObject& obj, int childIndex,
                      const btVector3& p);
bool IsFinitePose(const btTransform& t);

// The collider a Bullet object (and compound child index) stands for.
Collider* ColliderOf(const btCollisionObject* o, int childIndex);
inline int FlagsOf(const btCollisionObject* o) {
    return o->getUserIndex2();
}

// Logs a warning about `o` once per object and message kind.
void WarnOnce(const Object* o, const char* kind, const std::string& text);

}  // namespace sortie
