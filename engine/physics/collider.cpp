/*
 * Connects colliders to the world's PhysicsSystem and turns their settings into shape
 * descriptions. Enabling registers a collider and disabling unregisters it; the binding it owns
 * holds the system, body and Bullet shape that the other methods read. A bounds query syncs the
 * collider through that system first, then measures the shape at its current pose. Mesh colliders
 * describe themselves from an asset that is loaded by path.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/raycast_hit.h"

namespace sortie {

Collider::Collider() : binding_(std::make_unique<detail::ColliderBinding>()) {}

Collider::~Collider() {
    // Normally OnDisable has unregistered it; if not, leave quietly.
    if (binding_->system) binding_->system->Unregister(*this, false);
}

void Collider::OnEnable() {
    world().System<PhysicsSystem>().Register(*this);
}

void Collider::OnDisable() {
    if (binding_->system) binding_->system->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return binding_->body;
}

Bounds Collider::bounds() const {
    const detail::ColliderBinding& b = *binding_;
    // Bounds answer for the collider as it is now, not as of the last step.
    if (b.system) b.system->SyncCollider(const_cast<Collider&>(*this));
    if (!b.system || !b.valid) return Bounds{transform().position(), Vec3(0)};
    const btTransform pose = ColliderWorldPose(*this, b.desc);
    // A pose with NaN or infinity cannot place the shape, so the answer is a zero-size box at the
    // world origin.
    if (!IsFinitePose(pose)) return Bounds{Vec3(0), Vec3(0)};
    btVector3 lo, hi;
    b.Shape()->getAabb(pose, lo, hi);
    return Bounds::FromMinMax(ToGlm(lo), ToGlm(hi));
}

ShapeDesc MeshCollider::Describe() const {
    ShapeDesc d;
    // The type depends on the attached body, so a non-convex mesh changes from Mesh to ConvexMesh
    // when it gains one.
    const Rigidbody* rb = attachedRigidbody();
    // Moving triangle meshes do not collide reliably: a mesh on a body uses its hull.
    d.type = convex || rb ? ShapeDesc::Type::ConvexMesh : ShapeDesc::Type::Mesh;
    d.mesh = sharedMesh.mesh.get();
    // The version makes descriptions compare unequal when a mesh changes in place and its pointer
    // stays the same.
    d.meshVersion = d.mesh ? d.mesh->version : 0;
    return d;
}

bool Serde<MeshAssetRef>::Read(const Json& j, MeshAssetRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a mesh asset path");
        return false;
    }
    const std::string path = j.get<std::string>();
    auto p = ctx.loadAsset ? ctx.loadAsset("MeshData", path) : nullptr;
    if (!p) {
        ctx.Error("missing MeshData asset: " + path);
        return false;
    }
    // Written only once the asset is found, so a failed read leaves `out` as it was.
    out.mesh = std::static_pointer_cast<const MeshData>(p);
    out.path = path;
    return true;
}

GameObject* RaycastHit::gameObject() const {
    return transform ? &transform->gameObject() : nullptr;
}

}  // namespace sortie
