/*
 * Covers a fraction of the remaining distance and angle per step, so the camera closes in fast at
 * first and then slows.
 */
#include "src/scenery/follow_target_camera.h"

#include "engine/core/time.h"

namespace sortie {

void FollowTargetCamera::FixedUpdate() {
    Transform* target = Target.get();
    if (!target) return;
    const float dt = GameTime::Current().fixedDeltaTime;
    Vec3 look = target->forward();
    look.y = 0;
    look = mathx::Normalized(look);
    // A target facing straight up or down has no level direction left, so world forward stands in.
    if (look == vec3::zero) look = vec3::forward;
    Transform& self = transform();
    self.SetPosition(mathx::Lerp(self.position(), target->position(), PositionFolowForce * dt));
    self.SetRotation(
        mathx::Slerp(self.rotation(), mathx::LookRotation(look), RotationFolowForce * dt));
}

}  // namespace sortie
