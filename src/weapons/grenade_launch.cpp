/*
 * Turns the camera mode and the current attack's FlySpeed into a starting velocity. Both the throw
 * and the arc preview ask here, so a change to the rule reaches both and the drawn arc keeps
 * matching the flight.
 */
#include "src/weapons/grenade_launch.h"

#include "engine/physics/physics.h"
#include "src/weapons/projectile_helper.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::WeaponsHelper {

Vec3 GrenadeLaunchVelocity(const WeaponController& w, const Vec3& origin) {
    const Controller* c = w.Controller.get();
    const Attack* a = w.CurrentAttack();
    const GameObject* cameraObject = c ? c->thisCamera.get() : nullptr;
    if (!c || !a || !cameraObject) return Vec3{0};
    const Transform& camera = cameraObject->transform();
    if (c->TypeOfCamera != CharacterHelper::CameraType::TopDown)
        return camera.forward() * a->FlySpeed;
    const CameraController* rig = weapons::RigOf(c);
    const Transform* lookAt = rig ? rig->BodyLookAt.get() : nullptr;
    if (!c->CameraParameters.LockCamera || !lookAt) return camera.up() * a->FlySpeed;

    Vec3 target = lookAt->position();
    if (!c->CameraParameters.FollowCursor) {
        RaycastHit ground;
        // With FollowCursor the aim point itself is the target. Otherwise it is dropped to the
        // ground below, or to the character's own height when the ray finds nothing.
        if (Physics::Raycast(target, vec3::down, ground, kInfinity, kAllLayers))
            target = ground.point;
        else
            target.y = c->transform().position().y;
    }
    // A higher FlySpeed shortens the flight: 20 gives 10 / 20 = 0.5 s.
    const float time = a->FlySpeed > 0 ? kLockedLandingDistance / a->FlySpeed : 0;
    return ProjectileHelper::ComputeVelocityToHitTargetAtTime(origin, target,
                                                              Physics::gravity().y, time);
}

}  // namespace sortie::WeaponsHelper
