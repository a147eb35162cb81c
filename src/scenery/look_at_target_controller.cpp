/*
 * Aims in LateUpdate, after the frame's ordinary updates; with damping 6 and a frame of 1/60 s,
 * easing closes a tenth of the remaining turn.
 */
#include "src/scenery/look_at_target_controller.h"

#include "engine/core/time.h"

namespace sortie {

void LookAtTargetController::LateUpdate() {
    Transform* target = Target.get();
    if (!target) return;
    Transform& self = transform();
    const Quat look = mathx::LookRotation(target->position() - self.position());
    if (smooth)
        self.SetRotation(
            mathx::Slerp(self.rotation(), look, GameTime::Current().deltaTime * damping));
    else
        self.SetRotation(look);
}

}  // namespace sortie
