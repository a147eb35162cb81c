// Bullet shapes from configured colliders, their world poses, and point-inside tests.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/mesh_data.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/rigidbody.h"

namespace sortie {

namespace {

constexpr float kMinExtent = 1e-3f;  // metres: thinnest shape we hand to Bullet

// Makes a size usable: absolute value, at least kMinExtent; `bad` when it had to change.
float Sanitize(float v, bool& bad) {
    if (!mathx::IsFinite(v)) {
        bad = true;
        return kMinExtent;
    }
    if (v <= 0) {
        bad = true;
        v = std::fabs(v);
    }
    // Raising a small positive size, such as 0.0005 to 0.001, does not set `bad`, so it brings no
    // warning. A size of -2 becomes 2 and 0 becomes 0.001, both with `bad` set.
    return std::max(v, kMinExtent);
}

std::string Describe(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

// Copies the mesh into the binding's flat vertex and index arrays, which the Bullet mesh shapes
// are built from. The mesh's address and version tell whether the arrays already hold it.
bool BuildTriangles(const Collider& c, detail::ColliderBinding& b, const MeshData& mesh) {
    if (b.meshBuilt == &mesh && b.meshVersionBuilt == mesh.version && !b.vertices.empty())
        return true;
    b.vertices.clear();
    b.triangles.clear();
    const size_t n = mesh.positions.size();
    b.vertices.reserve(n * 3);
    size_t bad = 0;
    for (const Vec3& p : mesh.positions) {
        const bool ok = mathx::IsFinite(p);
        bad += !ok;
        // A bad vertex is replaced, not removed, so that the mesh's indices still point at the
        // right vertices.
        b.vertices.push_back(ok ? p.x : 0);
        b.vertices.push_back(ok ? p.y : 0);
        b.vertices.push_back(ok ? p.z : 0);
    }
    if (bad)
        WarnOnce(
            &c, "mesh-nan",
            "MeshCollider: " + std::to_string(bad) + " vertices are not finite; using the origin");
    size_t dropped = 0;
    // An incomplete triangle at the end is ignored: with 7 indices the loop runs for i = 0 and 3
    // and leaves the last index out.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t i0 = mesh.indices[i], i1 = mesh.indices[i + 1], i2 = mesh.indices[i + 2];
        // An index past the end would make Bullet read outside the vertex array, and a triangle
        // that repeats a corner has no area.
        if (i0 >= n || i1 >= n || i2 >= n || i0 == i1 || i1 == i2 || i0 == i2) {
            ++dropped;
            continue;
        }
        b.triangles.insert(b.triangles.end(), {int(i0), int(i1), int(i2)});
    }
    if (dropped)
        WarnOnce(&c, "mesh-indices",
                 "MeshCollider: skipped " + std::to_string(dropped) +
                     " triangles with out-of-range or repeated indices");
    b.meshBuilt = &mesh;
    b.meshVersionBuilt = mesh.version;
    // The tree refers to `meshArray`, which points into the two vectors just refilled, so both are
    // dropped here and the tree goes first.
    b.meshBase.reset();
    b.meshArray.reset();
    return !b.triangles.empty();
}

}  // namespace

void WarnOnce(const Object* o, const char* kind, const std::string& text) {
    // Joins the kind and the instance id, as in "physics.degenerate.42", so each object has its
    // own key for each kind of problem. A null object uses id 0.
    const std::string key =
        std::string("physics.") + kind + "." + std::to_string(o ? o->instanceId() : 0);
    Log::WarningOnce(key, text, o);  // the log names the object
}

bool IsFinitePose(const btTransform& t) {
    return IsFinite(t.getOrigin()) && IsFinite(t.getBasis()[0]) && IsFinite(t.getBasis()[1]) &&
           IsFinite(t.getBasis()[2]);
}

// Replaces the binding's shape with one built from `d` at the given scale, and returns false when
// none can be made. `warn` only controls the messages about an empty or unusable mesh; the other
// warnings are given regardless.
bool BuildShape(const Collider& c, detail::ColliderBinding& b, const ShapeDesc& d,
                const Vec3& scaleIn, bool warn) {
    // The old shape goes first because a scaled mesh shape refers to `meshBase`, which may be
    // freed just below.
    b.shape.reset();
    // The unscaled triangle tree is costly to build, so it is kept while the type stays Mesh; a
    // new scale then needs only a new wrapper.
    const bool keepMesh = d.type == ShapeDesc::Type::Mesh;
    if (!keepMesh) {
        b.meshBase.reset();
        b.meshArray.reset();
    }
    if (!mathx::IsFinite(scaleIn) || !mathx::IsFinite(d.center)) {
        WarnOnce(&c, "nan-scale", "Collider ignored: its scale or centre is not finite");
        return false;
    }
    // Only the size of the scale counts: an object mirrored with -1 gets the same shape as one
    // with 1.
    Vec3 s = glm::abs(scaleIn);
    bool bad = false;
    switch (d.type) {
        case ShapeDesc::Type::Box: {
            Vec3 half(Sanitize(d.size.x * s.x, bad), Sanitize(d.size.y * s.y, bad),
                      Sanitize(d.size.z * s.z, bad));
            // Bullet takes half extents, while `size` is the full size: size 2 at scale 3 gives 6,
            // then 3.
            half *= 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet counts a box's margin as part of its half extents, so the margin has to stay
            // below the thinnest one. A half extent of 0.01 gives a margin of 0.005; from 0.08
            // upward it is 0.04.
            box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            b.shape = std::move(box);
            if (bad)
                WarnOnce(&c, "degenerate",
                         "BoxCollider size " + Describe(d.size) +
                             " is not a positive number; using " + Describe(half * 2.0f));
            break;
        }
        case ShapeDesc::Type::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale is used: radius 0.5 at scale
            // (1, 3, 2) becomes 1.5.
            const float r = Sanitize(d.radius * std::max({s.x, s.y, s.z}), bad);
            b.shape = std::make_unique<btSphereShape>(r);
            if (bad)
                WarnOnce(&c, "degenerate",
                         "SphereCollider radius " + std::to_string(d.radius) +
                             " is not a positive number; using " + std::to_string(r));
            break;
        }
        case ShapeDesc::Type::Capsule:
        case ShapeDesc::Type::Controller: {
            // A controller's capsule stands along Y whatever `direction` says.
            const int axis = d.type == ShapeDesc::Type::Controller ? 1 : d.direction;
            if (axis < 0 || axis > 2) {
                WarnOnce(&c, "direction", "CapsuleCollider direction must be 0, 1 or 2");
                return false;
            }
            // These are the two axes across the capsule. The larger of their scales widens the
            // radius, and the capsule's own axis scales the height. For axis 1, radius 0.5 and
            // height 2 at scale (1, 2, 3) become 1.5 and 4.
            const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
            const float r = Sanitize(d.radius * std::max(s[o1], s[o2]), bad);
            const float h = Sanitize(d.height * s[axis], bad);
            // Bullet wants the length between the cap centres, not end to end: height 4 with
            // radius 1.5 leaves 1. When the height is no more than twice the radius nothing is
            // left, and a sphere of that radius is used, even if it is taller than the height
            // asked for.
            const float cylinder = std::max(0.0f, h - 2 * r);
            if (cylinder <= 0)
                b.shape = std::make_unique<btSphereShape>(r);
            else if (axis == 0)
                b.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                b.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            if (bad)
                WarnOnce(&c, "degenerate",
                         "Capsule radius " + std::to_string(d.radius) + " or height " +
                             std::to_string(d.height) + " is not a positive number");
            break;
        }
        case ShapeDesc::Type::Mesh:
        case ShapeDesc::Type::ConvexMesh: {
            if (!d.mesh || d.mesh->positions.empty() || d.mesh->indices.size() < 3) {
                if (warn) WarnOnce(&c, "empty-mesh", "MeshCollider has no mesh or an empty mesh");
                return false;
            }
            if (!BuildTriangles(c, b, *d.mesh)) {
                if (warn) WarnOnce(&c, "empty-mesh", "MeshCollider mesh has no usable triangles");
                return false;
            }
            // The scale is finite and not negative by now, so this catches zero: a flattened axis
            // becomes 0.001 thick, without a warning.
            for (int i = 0; i < 3; ++i) s[i] = Sanitize(s[i], bad);
            if (d.type == ShapeDesc::Type::ConvexMesh) {
                // The hull copies the points, so it does not depend on `b.vertices` afterwards. It
                // takes every vertex, including those no triangle uses and those moved to the
                // origin.
                auto hull = std::make_unique<btConvexHullShape>(
                    b.vertices.data(), int(b.vertices.size() / 3), int(3 * sizeof(btScalar)));
                hull->optimizeConvexHull();
                hull->setLocalScaling(ToBt(s));
                // A hull's margin is added outside its points, so a small one keeps the collider
                // close to the mesh.
                hull->setMargin(0.01f);
                b.shape = std::move(hull);
            } else {
                // The tree is built without scale and reads the binding's vectors in place, so
                // they must not change while it exists.
                if (!b.meshBase) {
                    b.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                        int(b.triangles.size() / 3), b.triangles.data(), int(3 * sizeof(int)),
                        int(b.vertices.size() / 3), b.vertices.data(), int(3 * sizeof(btScalar)));
                    b.meshBase = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
                }
                // At scale 1 no wrapper is made and `b.shape` stays empty, which is why the code
                // below asks `Shape()` and not `b.shape`.
                if (s != Vec3(1)) {
                    b.shape =
                        std::make_unique<btScaledBvhTriangleMeshShape>(b.meshBase.get(), ToBt(s));
                }
            }
            break;
        }
    }
    // ColliderOf reads this pointer to find which collider a child of a body's compound belongs
    // to, so each new shape needs it.
    b.Shape()->setUserPointer(const_cast<Collider*>(&c));
    return true;
}

btTransform ColliderWorldPose(const Collider& c, const ShapeDesc& d) {
    const Transform& t = c.transform();
    if (d.type == ShapeDesc::Type::Controller) {
        // The mover's capsule stays upright; its centre offset scales but does not turn.
        const Vec3 offset = d.center * glm::abs(t.lossyScale());
        return btTransform(btQuaternion::getIdentity(), ToBt(t.position() + offset));
    }
    // The pose itself carries no scale, because BuildShape has already put it into the shape's
    // size.
    const Vec3 p = d.center == Vec3(0) ? t.position() : t.TransformPoint(d.center);
    return btTransform(ToBt(t.rotation()), ToBt(p));
}

bool ColliderContains(const Collider& c, const btCollisionObject& obj, int childIndex,
                      const btVector3& p) {
    const btCollisionShape* shape = c.binding().Shape();
    // A triangle mesh is only a surface and has no inside, so no point counts as contained.
    if (!shape || !shape->isConvex()) return false;
    btTransform pose = obj.getWorldTransform();
    // A body's object holds a compound, so its world transform is the body's; the child's
    // transform leads on to this collider.
    if (FlagsOf(&obj) & kObjBody) {
        const auto* compound = static_cast<const btCompoundShape*>(obj.getCollisionShape());
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return false;
        pose = pose * compound->getChildTransform(childIndex);
    }
    const btVector3 local = pose.invXform(p);
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            return local.length2() < r * r;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return btFabs(local.x()) < h.x() && btFabs(local.y()) < h.y() &&
                   btFabs(local.z()) < h.z();
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            const int up = cap->getUpAxis();
            const btScalar r = cap->getRadius(), half = cap->getHalfHeight();
            btVector3 q = local;
            // Turns the point into its offset from the nearest point of the capsule's core
            // segment. With half length 0.5 and radius 0.5, the point (0.3, 0.8, 0) becomes (0.3,
            // 0.3, 0), whose squared length 0.18 is below 0.25, so it is inside.
            q[up] = btMax(btScalar(0), btFabs(q[up]) - half);
            return q.length2() < r * r;
        }
        default: {
            // Convex hulls: signed distance below zero means inside.
            btGjkEpaSolver2::sResults res;
            // This call takes the world point and the pose, not `local`. The zero margin makes the
            // tested sphere a single point.
            const btScalar d = btGjkEpaSolver2::SignedDistance(
                p, 0, static_cast<const btConvexShape*>(shape), pose, res);
            return d < 0;
        }
    }
}

// Finds the collider behind a Bullet object. A body's own user pointer is its Rigidbody, so there
// the collider must come from the compound's child; other objects point at their collider
// directly.
Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (FlagsOf(o) & kObjBody) {
        const auto* shape = o->getCollisionShape();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            if (childIndex >= 0 && childIndex < compound->getNumChildShapes())
                return static_cast<Collider*>(
                    compound->getChildShape(childIndex)->getUserPointer());
            // With a single child the answer is clear even without a usable index. With several,
            // the result is null, and callers must check for it.
            if (compound->getNumChildShapes() == 1)
                return static_cast<Collider*>(compound->getChildShape(0)->getUserPointer());
        }
        return nullptr;
    }
    return static_cast<Collider*>(o->getUserPointer());
}

}  // namespace sortie
