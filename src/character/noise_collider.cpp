/*
 * Assembles a trigger sphere on its own child object and returns just the sphere, leaving its
 * radius for the caller to set.
 */
#include "src/character/noise_collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace sortie {

SphereCollider* CreateNoiseCollider(Transform& parent) {
    GameObject* go = parent.world().CreateObject("Noise Collider", &parent);
    go->hideInHierarchy = true;
    go->transform().SetLocalPositionAndRotation(Vec3(0), QuatIdentity());
    // Configured while inactive, so that physics first sees the finished object.
    go->SetActive(false);
    auto* body = go->AddComponent<Rigidbody>();
    // Kinematic, so forces and collisions do not push the sphere away from its parent.
    body->isKinematic = true;
    body->useGravity = false;
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    go->SetActive(true);
    return sphere;
}

}  // namespace sortie
