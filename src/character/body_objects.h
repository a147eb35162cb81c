#pragma once
// The bones the character's Parts use by role.
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace sortie::CharacterHelper {

struct BodyObjects {
    Ref<Transform> RightHand;
    Ref<Transform> LeftHand;
    Ref<Transform> TopBody;  // the upper-body bone that aiming rotates
    Ref<Transform> Head;
    Ref<Transform> Hips;
    Ref<Transform> Chest;

    template <class V>
    void Visit(V& v) {
        v("RightHand", RightHand);
        v("LeftHand", LeftHand);
        v("TopBody", TopBody);
        v("Head", Head);
        v("Hips", Hips);
        v("Chest", Chest);
    }
};

}  // namespace sortie::CharacterHelper
