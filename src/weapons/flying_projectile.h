#pragma once
// FlyingProjectile: a body that flies by itself, added at run time by the attack that fires
// it. Four flight kinds:
//   - rocket (isRocket): spins as it flies; a player rocket flies to its aim point
//     (isRaycast) or along the camera's view at launch, an enemy rocket (isEnemy) to its
//     target point and straight on past it; a proximity ray along its nose sets it off
//     within 1 m of something, and it goes off by itself after 10 s of flight;
//   - grenade (isGrenade): follows its ballistic arc until it touches something, then sticks
//     (stickOnObject) or falls as a rigid body; it goes off on touching a Surface
//     (ExplodeWhenTouchGround) or when its fuse (GrenadeExplosionTime) runs out;
//   - tracer (isTracer): flies to TargetPoint with a fading trail (bullet shots).
// Detonation spawns the explosion template with an Explosion blast (none for a remote
// player's copy), blinds those who see a flash grenade, and destroys the projectile; a
// projectile detonates once, however many causes reach it in one frame.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/mathx.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/scene/prefab.h"
#include "engine/ui/sprite.h"
#include "src/character/controller.h"

namespace sortie {

class Collider;


class FlyingProjectile : public Behaviour {
public:
    static constexpr const char* kTypeName = "FlyingProjectile";

    static constexpr float kRocketLifetime = 10;       // s of flight before a rocket goes off
    static constexpr float kRocketSpin = 10;           // degrees per physics step
    static constexpr float kProximityRange = 1;        // m ahead of a rocket's nose
    static constexpr float kProximityRay = 100;        // m, length of the nose ray
    static constexpr float kArrival = 0.1f;            // m on every axis: the target is reached
    static constexpr float kGrenadeContactRadius = 0.1f;  // m around a grenade's centre
    static constexpr float kThrowerGrace = 1;          // s before a grenade may touch its thrower
    static constexpr float kFlashRange = 100;          // m
    static constexpr float kFlashEyeHeight = 1;        // m above the grenade the flash is seen from

    float Speed = 10;                       // m/s
    Ref<sortie::Controller> Owner;          // credited with the blast
    std::shared_ptr<Prefab> explosion;      // spawned at detonation
    Ref<Transform> Camera;                  // the firing character's camera (player rockets)
    Ref<Transform> OriginalCameraPosition;  // the camera pose at launch (player rockets)
    Vec3 TargetPoint{0};                    // world: aim point of rockets and tracers
    Vec3 m_CurrentVelocity{1, 0, 0};        // m/s, a grenade's ballistic velocity
    uint64_t ownerID = 0;     // instance id of the launcher's character object; never touched
    int damage = 10;          // handed to the blast
    float GrenadeExplosionTime = 0;  // s, the fuse when not exploding on contact
    bool ExplodeWhenTouchGround = false;
    bool isRaycast = false;   // a rocket with an aim point
    bool isEnemy = false;
    bool isTracer = false;
    bool isRocket = false;
    bool isGrenade = false;
    bool stickOnObject = false;
    bool ApplyForce = false;
    bool FlashExplosion = false;
    bool isMultiplayerWeapon = false;  // a remote copy's: visual only
    std::shared_ptr<ui::Texture> WeaponImage;
    std::vector<Ref<ParticleSystem>> Particles;  // trail effects of a player rocket

    // --- run-time state ---
    float timeout = 0;      // s since creation, per frame
    float lifetimeout = 0;  // s of rocket flight, per physics step
    bool touchGround = false;
    bool reachedPoint = false;
    Ref<Rigidbody> _rigidbody;

    template <class V>
    void Visit(V& v) {
        v("Speed", Speed);
        v("Owner", Owner);
        v("explosion", explosion);
        v("Camera", Camera);
        v("OriginalCameraPosition", OriginalCameraPosition);
        v("TargetPoint", TargetPoint);
        v("m_CurrentVelocity", m_CurrentVelocity);
        v("damage", damage);
        v("GrenadeExplosionTime", GrenadeExplosionTime);
        v("ExplodeWhenTouchGround", ExplodeWhenTouchGround);
        v("isRaycast", isRaycast);
        v("isEnemy", isEnemy);
        v("isTracer", isTracer);
        v("isRocket", isRocket);
        v("isGrenade", isGrenade);
        v("stickOnObject", stickOnObject);
        v("ApplyForce", ApplyForce);
        v("FlashExplosion", FlashExplosion);
        v("isMultiplayerWeapon", isMultiplayerWeapon);
        v("WeaponImage", WeaponImage);
        v("Particles", Particles);
    }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Starts the fuse: GrenadeExplosionTime seconds from now the projectile goes off. A fuse
    // that is not above 0 is reported (naming the projectile) and the projectile goes off at
    // the next frame instead of never.
    void StartFuse();
    // Detonates (once): the explosion, the flash, the projectile destroyed.
    void Explosion();
    bool exploded() const { return exploded_; }
    // Whether touching `other` stops a grenade: not the launcher's character (ownerID), not
    // the grenade itself, not a "Smoke" volume, and not the thrower before kThrowerGrace.
    bool CanTouch(const Collider& other);

private:
    Routine GrenadeFlying(float seconds);
    void RocketStep(float dt);
    void GrenadeStep(float dt);
    void TracerStep(float dt);
    bool ProximityFuse();
    void AttachTrail();
    void ReleaseTrail();
    void Flash();

    bool exploded_ = false;
    bool trailAttached_ = false;
    RoutineId fuse_ = 0;
    std::vector<Ref<ParticleSystem>> trail_;  // this rocket's copies of Particles
};

}  // namespace sortie
