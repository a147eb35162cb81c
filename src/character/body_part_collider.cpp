/*
 * Equips a character's bones with damage records and reads from physics contacts what is hurting
 * them. ManageBodyColliders creates the records once the bones are known; afterwards
 * DamagingContactOf refreshes a record through Sense and resolves the attacker from the result.
 */
#include "src/character/body_part_collider.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "src/character/controller.h"

namespace sortie {

// A missing bone or one without a record becomes a null part, which the other overload answers
// with an empty result.
DamagingContact DamagingContactOf(const Ref<Transform>& boneRef) {
    Transform* bone = boneRef.get();
    return DamagingContactOf(bone ? bone->gameObject().GetComponent<BodyPartCollider>() : nullptr);
}

DamagingContact DamagingContactOf(BodyPartCollider* part) {
    if (!part) return {};
    // Sensing on each query keeps the answer from resting on fields left by an earlier one.
    part->Sense();
    if (!part->gettingDamage) return {};
    GameObject* source = part->attacking.get();
    return {part, source ? source->GetComponent<Controller>() : nullptr};
}

BodyPartCollider::BodyPart BodyPartOfBone(int index) {
    using P = BodyPartCollider::BodyPart;
    if (index <= 1) return P::Body;
    if (index == 2) return P::Head;
    if (index <= 6) return P::Legs;
    return P::Hands;
}

// Old results are cleared first, so no contact leaves an empty record. The first match ends the
// search: when melee and fire touch together, the contact order decides which is reported.
void BodyPartCollider::Sense() {
    gettingDamage = false;
    attacking = nullptr;
    attackType.clear();
    for (Collider* other : world().System<PhysicsSystem>().ContactsOf(gameObject())) {
        const std::string& tag = other->gameObject().tag();
        const char* type = tag == kMeleeTag ? "Melee" : tag == kFireTag ? "Fire" : nullptr;
        if (!type) continue;
        gettingDamage = true;
        attackType = type;
        // The root is stored because the touching collider may sit deep in a hierarchy, while
        // DamagingContactOf looks for the Controller on the stored object itself.
        attacking = &other->transform().root().gameObject();
        return;
    }
}

std::vector<BodyPartCollider*> ManageBodyColliders(const std::vector<Ref<Transform>>& bones,
                                                   Controller& owner) {
    if (bones.size() != kDamageBones)
        Log::Warning("BodyParts should list " + std::to_string(kDamageBones) + " bones; it lists " +
                         std::to_string(bones.size()),
                     &owner);
    std::vector<BodyPartCollider*> made(bones.size(), nullptr);
    // Slots past the eleventh stay null in the result, which keeps the length of the input list.
    for (size_t i = 0; i < bones.size() && i < kDamageBones; ++i) {
        Transform* bone = bones[i].get();
        if (!bone) continue;
        auto* part = bone->gameObject().AddComponent<BodyPartCollider>();
        part->Controller = &owner;
        part->bodyPart = BodyPartOfBone(int(i));
        part->damageMultiplier = MultiplierOf(owner, part->bodyPart);
        if (auto* body = bone->gameObject().GetComponent<Rigidbody>()) body->isKinematic = true;
        made[i] = part;
    }
    if (!made.empty() && made[0]) made[0]->checkColliders = true;
    return made;
}

}  // namespace sortie
