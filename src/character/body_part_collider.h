#pragma once
// BodyPartCollider: sits on each damage bone of a character (or of an AI enemy) and reads the
// damaging contact of the bone's colliders (a melee volume, fire) for the owner's per-frame
// intake (Controller::GetDamageInBodyColliders); a bullet that hits the bone reads its
// multiplier. The contacts are those the physics steps of the frame saw (or, in a frame without
// a step, those the last step left), so a flame burns on every frame it touches and a blow
// does not end (and count again) on a frame without a step.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace sortie {

class Controller;

class BodyPartCollider final : public Behaviour {
public:
    static constexpr const char* kTypeName = "BodyPartCollider";
    enum class BodyPart { Head = 0, Hands = 1, Legs = 2, Body = 3 };
    // Tags of the colliders whose contact hurts.
    static constexpr const char* kMeleeTag = "Melee Collider";
    static constexpr const char* kFireTag = "Fire";

    Ref<Component> EnemyController;      // owner when the bone belongs to an AI enemy
    Ref<sortie::Controller> Controller;  // owner when the bone belongs to a character
    BodyPart bodyPart = BodyPart::Head;
    bool checkColliders = false;  // the owner's hearing and smoke sensor (first bone only)
    bool gettingDamage = false;   // a damaging contact was found by the last Sense
    std::string attackType;       // "Melee" or "Fire" for the contact found
    float damageMultiplier = 2;  // bullet damage factor of this bone
    Ref<GameObject> attacking;    // root object of whatever made the contact
    bool registerDeath = false;   // a fire kill was credited through this bone (never cleared)

    template <class V>
    void Visit(V& v) {
        v("EnemyController", EnemyController);
        v("Controller", Controller);
        v("bodyPart", bodyPart);
        v("checkColliders", checkColliders);
        v("gettingDamage", gettingDamage);
        v("attackType", attackType);
        v("damageMultiplier", damageMultiplier);
        v("attacking", attacking);
        v("registerDeath", registerDeath);
    }

    // Sets gettingDamage, attackType and attacking from the first collider tagged kMeleeTag
    // or kFireTag that touches the bone (its own colliders, or its body's) by the physics'
    // contacts (PhysicsSystem::ContactsOf); clears them when none does.
    void Sense();
};

// The body part of each of the 11 damage bones, in their fixed order: 0-1 body, 2 head,
// 3-6 legs, 7-10 hands.
inline constexpr int kDamageBones = 11;
BodyPartCollider::BodyPart BodyPartOfBone(int index);

// The part on `bone` when it senses a damaging contact now, and the character behind that
// contact (null when the contact comes from anything but a character); nullptr part otherwise.
struct DamagingContact {
    BodyPartCollider* part = nullptr;
    Controller* attacker = nullptr;
};
DamagingContact DamagingContactOf(const Ref<Transform>& bone);
// The same for a part already at hand (an owner that keeps its parts skips the lookup).
DamagingContact DamagingContactOf(BodyPartCollider* part);

// The bullet damage factor of `part` for an owner (a character or an AI enemy) that carries
// headMultiplier, handsMultiplier, legsMultiplier and bodyMultiplier.
template <class Owner>
float MultiplierOf(const Owner& owner, BodyPartCollider::BodyPart part) {
    using P = BodyPartCollider::BodyPart;
    switch (part) {
        case P::Head:
            return owner.headMultiplier;
        case P::Hands:
            return owner.handsMultiplier;
        case P::Legs:
            return owner.legsMultiplier;
        case P::Body:
            return owner.bodyMultiplier;
    }
    return 1;
}

// Gives a character's damage bones their colliders' records: each present bone gets a
// BodyPartCollider owned by `owner` with the part and multiplier of its slot, and its rigid
// body turns kinematic; bone 0's record is the sensor. A list that is not 11 long is reported
// (a warning) and its bones are still set up by slot. Returns the records made, by slot
// (null where a bone is missing).
std::vector<BodyPartCollider*> ManageBodyColliders(const std::vector<Ref<Transform>>& bones,
                                                   sortie::Controller& owner);

}  // namespace sortie
