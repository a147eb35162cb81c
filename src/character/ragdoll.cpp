/*
 * Turns a character's kinematic bone bodies into a falling ragdoll in a single call. The first
 * pass frees each body it finds and collects it; the next two steps switch off collisions among
 * those bodies and synchronise transforms. The killing hits are applied last, because an impulse
 * does not move a body that is still kinematic.
 */
#include "src/character/ragdoll.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace sortie {

void StartRagdoll(const std::vector<Ref<Transform>>& bones, std::span<const RagdollPush> pushes,
                  const Object& owner) {
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* bone = bones[i].get();
        Rigidbody* body = bone ? bone->gameObject().GetComponent<Rigidbody>() : nullptr;
        if (!body) continue;
        // The test uses the index in `bones`: if bone 0 has no body, bone 1 is still expected to
        // carry a joint.
        if (i > 0 && !bone->gameObject().GetComponent<Joint>())
            Log::Warning("Ragdoll: bone \"" + bone->gameObject().name() +
                             "\" has no joint to the bone above; it falls loose",
                         &owner);
        body->isKinematic = false;
        body->useGravity = true;
        bodies.push_back(body);
    }
    // Starting k at i + 1 visits each pair once: 4 bodies give 3 + 2 + 1 = 6 calls.
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t k = i + 1; k < bodies.size(); ++k) Physics::IgnoreCollision(*bodies[i], *bodies[k]);
    // The bodies are dynamic from here on, so the pushes land.
    Physics::SyncTransforms();
    // A push is dropped when its body is gone or when its impulse or point holds a NaN or
    // infinity, which would otherwise spread into the body's motion.
    for (const RagdollPush& push : pushes)
        if (Rigidbody* body = push.body.get(); body && mathx::IsFinite(push.impulse) &&
                                               mathx::IsFinite(push.point))
            body->AddForceAtPosition(push.impulse, push.point, ForceMode::Impulse);
}

}  // namespace sortie
