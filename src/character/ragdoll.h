#pragma once
// The ragdoll a character becomes at death: the kinematic bodies of its damage bones turn
// dynamic with gravity and fall on their joints (scene data: a ConeTwistJoint or HingeJoint
// on each bone but the first, tied to the bone above), the parts of one ragdoll never collide
// with each other, and the hits that killed it push it the way they came.
#include <span>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/mathx.h"
#include "engine/physics/rigidbody.h"

namespace sortie {

// An impulse (N·s) at a world point on one bone's body, applied when the body falls.
struct RagdollPush {
    Ref<Rigidbody> body;
    Vec3 point{0};
    Vec3 impulse{0};
};

// Lets the bones fall. Bones without a body are skipped; a bone after the first without a
// joint is reported (a warning naming it) and falls loose. `owner` names the character in
// messages.
void StartRagdoll(const std::vector<Ref<Transform>>& bones, std::span<const RagdollPush> pushes,
                  const Object& owner);

}  // namespace sortie
