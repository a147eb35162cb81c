/*
 * Turns one shot into a hit record: UpdateAttackDirection picks the muzzle, the camera or the
 * top-down heading as the source, adds random spread and, except for muzzle shots, casts a ray.
 * Each call draws fresh spread, so repeated calls scatter like pellets. The casting paths also
 * leave their direction in the weapon's Direction, which the muzzle path does not touch.
 */
#include "src/weapons/aim_ray.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "src/game/helper.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::WeaponsHelper {
namespace {

using CameraType = CharacterHelper::CameraType;

constexpr float kSteepBodyAngle = 60;  // degrees of "CameraAngle" from which shots leave the muzzle

float Spread(Random& r, float scatter) { return r.Range(-scatter, scatter); }

bool Cast(const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
    // A near-zero direction has no heading and normalizing it could yield NaN, so it counts as a
    // miss.
    if (!mathx::IsFinite(origin) || !mathx::IsFinite(direction) ||
        glm::length(direction) < mathx::kEpsilon)
        return false;
    return Physics::Raycast(origin, glm::normalize(direction), hit, kAimRayLength,
                            Helper::layerMask());
}

// Top down: the direction of the shot from the muzzle.
Vec3 TopDownDirection(WeaponController& w, const Controller& c, const Transform& camera,
                      const Transform& spawn, Random& r, float s) {
    const CameraController* rig = weapons::RigOf(&c);
    const Transform* lookAt = rig ? rig->BodyLookAt.get() : nullptr;
    if (!c.CameraParameters.LockCamera || !lookAt) {
        const Vec3 e = camera.eulerAngles();
        // The 90 degree pitch lays the up axis level, so the shot follows the camera's yaw and not
        // its downward tilt.
        const Quat heading = mathx::Euler(90, e.y, e.z);
        if (Transform* helper = w.tempCamera.get())
            helper->SetPositionAndRotation(camera.position(), heading);
        return heading * (vec3::up + Vec3(Spread(r, s), Spread(r, s), 0));
    }
    // Added to an offset in metres, not a unit vector: scatter 0.05 shifts the aim by up to 0.5 m
    // per axis, so near targets spread wider.
    const Vec3 jitter = Vec3(Spread(r, s), Spread(r, s), Spread(r, s)) * 10.0f;
    if (!c.CameraParameters.FollowCursor) {
        const Vec3 target{lookAt->position().x, spawn.position().y, lookAt->position().z};
        return target - spawn.position() + jitter;
    }
    if (!c.bodyLimit) {
        const Vec3 base = lookAt->position() - spawn.position();
        // Kept in the character's space, so that while bodyLimit is set the last free aim turns
        // with the body.
        w.LastDirection = c.transform().InverseTransformDirection(base);
        return base + jitter;
    }
    return c.transform().TransformDirection(w.LastDirection) + jitter;
}

}  // namespace

bool UpdateAttackDirection(WeaponController& w, RaycastHit& hit) {
    // BulletAttack reuses its Hit between shots; clearing it first keeps an old target out of the
    // early returns.
    hit = RaycastHit{};
    const Attack* a = w.CurrentAttack();
    const Controller* c = w.Controller.get();
    const Transform* spawn = a ? a->AttackSpawnPoint.get() : nullptr;
    if (!spawn || !c) return false;
    Random& r = w.world().random();
    const float s = w._scatter;
    const CameraController* rig = weapons::RigOf(c);
    const bool thirdPerson = c->TypeOfCamera == CameraType::ThirdPerson;

    if (w.DetectObject || (rig && rig->cameraOcclusion) || (thirdPerson && !w.isAimEnabled) ||
        std::abs(weapons::AnimFloat(c, "CameraAngle")) >= kSteepBodyAngle) {
        // Spread here is metres at the far point: 0.05 moves it 5 cm, where the camera ray would
        // swing about 5 m.
        hit.point = spawn->position() + spawn->forward() * kMissDistance +
                    Vec3(Spread(r, s), Spread(r, s), 0);
        return mathx::IsFinite(hit.point);
    }

    const GameObject* cameraObject = c->thisCamera.get();
    if (!cameraObject) return false;
    const Transform& camera = cameraObject->transform();

    if (c->TypeOfCamera != CameraType::TopDown) {
        const Vec3 direction =
            camera.TransformDirection(vec3::forward + Vec3(Spread(r, s), Spread(r, s), 0));
        // Tested before the store, so a broken camera cannot put a non-finite value in Direction,
        // which BulletAttack uses for pushes and blood.
        if (!mathx::IsFinite(direction)) return false;
        w.Direction = direction;
        if (Cast(camera.position(), w.Direction, hit)) return true;
        hit = RaycastHit{};
        hit.point = spawn->position() + camera.forward() * kMissDistance +
                    Vec3(Spread(r, s), Spread(r, s), 0);
        return mathx::IsFinite(hit.point);
    }

    const Vec3 direction = TopDownDirection(w, *c, camera, *spawn, r, s);
    if (!mathx::IsFinite(direction)) return false;
    w.Direction = direction;
    return Cast(spawn->position(), w.Direction, hit);
}

}  // namespace sortie::WeaponsHelper
