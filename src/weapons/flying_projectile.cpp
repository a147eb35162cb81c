/*
 * Flies a projectile in physics steps and ends it once. FixedUpdate picks one step from the kind
 * flags, rocket before tracer before grenade, while Update only runs the clock that CanTouch
 * reads. Arrival, proximity, lifetime, contact and fuse all end in Explosion(), whose exploded_
 * flag also stops further flight steps. The spawner must set the kind flags and Camera before
 * Start reads them, and must call StartFuse() itself for a grenade that is to go off by time.
 */
#include "src/weapons/flying_projectile.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/render/trail_renderer.h"
#include "src/character/controller.h"
#include "src/character/surface.h"
#include "src/game/helper.h"
#include "src/weapons/explosion.h"
#include "src/weapons/flash_blinding.h"
#include "src/weapons/projectile_helper.h"

namespace sortie {
namespace {

GameObject& RootOf(const Collider& c) { return c.gameObject().transform().root().gameObject(); }

// Compares axis by axis, so the arrival zone is a box and not a sphere: an offset of (0.09, 0.09,
// 0.09) counts as reached although it is about 0.16 m away.
bool Reached(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x <= FlyingProjectile::kArrival && d.y <= FlyingProjectile::kArrival &&
           d.z <= FlyingProjectile::kArrival;
}

// Turns `t` toward `target` and moves it there by `step` metres at most.
void FlyToward(Transform& t, const Vec3& target, float step) {
    const Vec3 toTarget = target - t.position();
    // On the target there is no direction left to look along, so the last rotation is kept.
    if (glm::length(toTarget) > mathx::kEpsilon) t.SetRotation(mathx::LookRotation(toTarget));
    // MoveTowards stops at the target. Without that clamp a fast projectile, 0.6 m per step for
    // example, could jump over the arrival box and never be seen to arrive.
    t.SetPosition(mathx::MoveTowards(t.position(), target, step));
}

}  // namespace

void FlyingProjectile::Start() {
    if (isGrenade) _rigidbody = GetComponent<Rigidbody>();
    // The marker freezes the camera pose at launch, so an unaimed rocket keeps its course when the
    // player looks elsewhere. A marker already supplied is kept.
    if (isRocket && Camera && !OriginalCameraPosition) {
        GameObject* marker = world().CreateObject("OriginalCameraPosition");
        marker->transform().SetPositionAndRotation(Camera->position(), Camera->rotation());
        OriginalCameraPosition = &marker->transform();
    }
}

void FlyingProjectile::Update() { timeout += world().time().delta(); }

void FlyingProjectile::FixedUpdate() {
    if (exploded_) return;
    const float dt = world().time().delta();
    if (isRocket) RocketStep(dt);
    else if (isTracer) TracerStep(dt);
    else if (isGrenade) GrenadeStep(dt);
}

void FlyingProjectile::RocketStep(float dt) {
    Transform& t = transform();
    lifetimeout += dt;
    // Multiplying on the right rolls the rocket about its own nose axis, so the forward direction
    // used by the nose ray does not change.
    t.SetRotation(t.rotation() * mathx::AngleAxis(kRocketSpin, vec3::forward));
    if (isEnemy) {
        if (!reachedPoint) {
            FlyToward(t, TargetPoint, Speed * dt);
            reachedPoint = Reached(t.position(), TargetPoint);
        } else {
            // reachedPoint stays set: going back to FlyToward would pull the rocket to the point
            // again on each step. It keeps the heading it arrived with.
            t.SetPosition(t.position() + t.forward() * Speed * dt);
        }
    } else {
        AttachTrail();
        if (isRaycast) {
            FlyToward(t, TargetPoint, Speed * dt);
            if (Reached(t.position(), TargetPoint)) {
                Explosion();
                return;
            }
        } else {
            const Transform* view = OriginalCameraPosition.get();
            // Without a launch marker, as when Camera was not set, the rocket follows its own
            // nose.
            const Vec3 heading = view ? view->forward() : t.forward();
            t.SetPosition(t.position() + heading * Speed * dt);
        }
    }
    if (ProximityFuse() || lifetimeout > kRocketLifetime) Explosion();
}

// Looks only at the nearest hit along the nose. The ray is 100 m long but the hit must lie within
// kProximityRange: a wall 0.8 m ahead sets the rocket off, one at 1.5 m does not yet.
bool FlyingProjectile::ProximityFuse() {
    Transform& t = transform();
    RaycastHit hit;
    if (!Physics::Raycast(t.position(), t.forward(), hit, kProximityRay, kAllLayers) ||
        !hit.collider || hit.distance > kProximityRange)
        return false;
    const GameObject& root = RootOf(*hit.collider);
    if (root.instanceId() == ownerID || &root == &t.root().gameObject()) return false;
    // The firing character's own body never sets its rocket off; any other character does.
    const GameObject& hitObject = hit.collider->gameObject();
    if (hitObject.layer() != Layers::NameToLayer("Character")) return true;
    const auto* victim = root.GetComponent<sortie::Controller>();
    // Characters are told apart by CharacterName. With no Owner, a character whose root has a
    // Controller sets the rocket off; a root without one does not.
    return victim && (!Owner || victim->CharacterName != Owner->CharacterName);
}

void FlyingProjectile::TracerStep(float dt) {
    FlyToward(transform(), TargetPoint, Speed * dt);
    if (auto* trail = GetComponent<TrailRenderer>()) {
        // The alpha shrinks by a share of itself per step, so it nears zero without reaching it:
        // with dt = 0.02 a step keeps 96%, which leaves about 13% after one second.
        trail->startColor = {1, 0.5f, 0, mathx::Lerp(trail->startColor.a, 0, 2 * dt)};
        trail->endColor = {1, 0.7f, 0, mathx::Lerp(trail->endColor.a, 0, 2 * dt)};
    }
}

void FlyingProjectile::GrenadeStep(float dt) {
    // From the first contact on this class no longer moves the grenade: a sticking one stays where
    // it is, another is left to its rigid body.
    if (touchGround) return;
    Transform& t = transform();
    const int mask = kAllLayers & ~Layers::GetMask({"Grass"});
    for (const Collider* other : Physics::OverlapSphere(t.position(), kGrenadeContactRadius, mask)) {
        if (!other || !CanTouch(*other)) continue;
        touchGround = true;
        if (!stickOnObject) {
            if (Rigidbody* body = _rigidbody.get()) {
                // The body takes over with the flight's velocity and solid colliders, so it
                // bounces and rests on the ground instead of dropping through it.
                for (Collider* own : gameObject().GetComponentsInChildren<Collider>())
                    own->isTrigger = false;
                body->isKinematic = false;
                body->useGravity = true;
                body->SetVelocity(m_CurrentVelocity);
            }
        }
        // Returning before the move below leaves the grenade at the place where the contact was
        // found.
        return;
    }
    Vec3 p = t.position();
    ProjectileHelper::UpdateProjectile(p, m_CurrentVelocity, Physics::gravity().y, dt);
    t.SetPosition(p);
}

bool FlyingProjectile::CanTouch(const Collider& other) {
    const GameObject& root = RootOf(other);
    if (root.instanceId() == ownerID || &root == &transform().root().gameObject() ||
        root.CompareTag("Smoke") || other.gameObject().CompareTag("Smoke"))
        return false;
    // Without an owner there is no thrower to spare.
    const sortie::Controller* thrower = Owner.get();
    // The thrower is matched by its Controller's object being the root. At timeout 0.4 the grenade
    // passes through the thrower, at 1.2 it is stopped like by anything else. An object matching
    // ownerID is spared for the whole flight.
    return !thrower || &root != &thrower->gameObject() || timeout > kThrowerGrace;
}

void FlyingProjectile::OnCollisionEnter(const Collision& collision) {
    if (!isGrenade || !ExplodeWhenTouchGround || !collision.collider) return;
    // The Surface has to be on the very object that was hit; touching anything else does not set
    // the grenade off.
    if (collision.collider->gameObject().GetComponent<Surface>()) Explosion();
}

void FlyingProjectile::StartFuse() {
    if (!(GrenadeExplosionTime > 0))
        Log::Error(gameObject().name() +
                       ": GrenadeExplosionTime must be above 0 for a grenade that does not "
                       "explode on contact; it goes off at once",
                   this);
    // A second call restarts the countdown instead of leaving two fuses running.
    StopRoutine(fuse_);
    // A negative time is raised to zero, so -2 waits 0 s.
    fuse_ = StartRoutine(GrenadeFlying(std::max(GrenadeExplosionTime, 0.0f)));
}

Routine FlyingProjectile::GrenadeFlying(float seconds) {
    co_await Wait(seconds);
    // Explosion() stops fuse_, which is this very routine, so no work should be added after this
    // call.
    Explosion();
}

void FlyingProjectile::AttachTrail() {
    if (trailAttached_) return;
    // Set before the loop, so a rocket without usable effects does not go through the list again
    // on each step.
    trailAttached_ = true;
    // One copy of each trail effect rides with the rocket (a copy per physics step would pile
    // up instances that never end).
    for (const Ref<ParticleSystem>& effect : Particles) {
        const ParticleSystem* source = effect.get();
        if (!source) continue;
        Transform& t = transform();
        GameObject* copy =
            world().Instantiate(source->gameObject(), t.position(), t.rotation(), &t);
        if (!copy) continue;
        if (auto* ps = copy->GetComponent<ParticleSystem>()) {
            ps->emissionEnabled = true;
            ps->looping = true;
            ps->Play();
            trail_.push_back(ps);
        }
    }
}

void FlyingProjectile::ReleaseTrail() {
    // The trail stays where the rocket ended, stops emitting and goes once its particles have.
    for (const Ref<ParticleSystem>& ref : trail_) {
        ParticleSystem* ps = ref.get();
        if (!ps) continue;
        // Detached before Explosion() destroys the rocket, which would take its children along;
        // the flag keeps the world pose.
        ps->transform().SetParent(nullptr, true);
        ps->looping = false;
        ps->stopAction = ParticleStopAction::Destroy;
        ps->Stop();
    }
    trail_.clear();
}

void FlyingProjectile::Explosion() {
    if (exploded_) return;
    // Set before anything is spawned or destroyed, so another cause arriving meanwhile returns at
    // the check above.
    exploded_ = true;
    StopRoutine(fuse_);
    Transform& t = transform();
    if (explosion && explosion->root) {
        GameObject* blast = world().Instantiate(*explosion->root, t.position(), t.rotation());
        // A remote copy still shows the explosion object but gets no Explosion component, and so
        // deals no damage from here.
        if (blast && !isMultiplayerWeapon) {
            auto* e = blast->AddComponent<sortie::Explosion>();
            e->damage = damage;
            e->Owner = Owner;
            e->ApplyForce = ApplyForce;
            e->fromEnemy = isEnemy;
            e->WeaponImage = WeaponImage;
            e->instanceId = gameObject().instanceId();
        }
    } else if (!FlashExplosion) {
        Log::Warning("(Weapon Controller) <color=yellow>Missing component</color>: [Explosion].",
                     this);
    }
    // The launch-time camera marker goes with every rocket, aimed or not.
    if (Transform* marker = OriginalCameraPosition.get()) world().Destroy(&marker->gameObject());
    ReleaseTrail();
    // This runs for a remote copy too, since isMultiplayerWeapon holds back only the blast; that
    // lets another player's grenade blind the local one.
    if (FlashExplosion) WeaponsHelper::FlashAround(t.position(), kFlashRange, kFlashEyeHeight);
    // Comes last because the transform and the fields are read up to this point.
    world().Destroy(&gameObject());
}

}  // namespace sortie
