/*
 * Enters the four collider shapes, the character controller, the rigid body and two joint types in
 * the process-wide type registry, each under the kTypeName its own class declares, so the name is
 * written in one place only.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace sortie {

void RegisterPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    // Registration is explicit: a component class added to the includes above stays unknown to
    // this function until it gets its own line here.
    r.Register<BoxCollider>(BoxCollider::kTypeName);
    r.Register<SphereCollider>(SphereCollider::kTypeName);
    r.Register<CapsuleCollider>(CapsuleCollider::kTypeName);
    r.Register<MeshCollider>(MeshCollider::kTypeName);
    r.Register<CharacterController>(CharacterController::kTypeName);
    r.Register<Rigidbody>(Rigidbody::kTypeName);
    r.Register<ConeTwistJoint>(ConeTwistJoint::kTypeName);
    r.Register<HingeJoint>(HingeJoint::kTypeName);
}

}  // namespace sortie
