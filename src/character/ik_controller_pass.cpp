// The character's part of the feet IK: the ground rays each physics step, the goals in the
// animator's IK pass.
#include "engine/core/world.h"
#include "src/character/controller.h"
#include "src/character/ik_feet.h"

namespace sortie {

void Controller::FixedUpdate() {
    if (isCharacterInLobby) return;
    for (IKHelper::FootSide side : {IKHelper::FootSide::Right, IKHelper::FootSide::Left}) {
        IKHelper::AdjustFeetTarget(*this, side);
        IKHelper::FeetPositionSolver(*this, side);
    }
}

void Controller::OnAnimatorIK(int layer) {
    if (isCharacterInLobby) return;
    if (Transform* hips = BodyObjects.Hips.get()) IKVariables.LastPelvisPosition = hips->position().y;
    if (layer == 0) IKHelper::FeetIKPass(*this, world().time().delta());
}

}  // namespace sortie
