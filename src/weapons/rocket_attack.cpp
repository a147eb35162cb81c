// One rocket or launcher grenade: the gate, sound and animation, the projectile's body and
// its flight settings, the ammunition.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "src/weapons/aim_ray.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/grenade_launch.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

// Ten centimetres across.
constexpr float kGrenadeColliderRadius = 0.05f;  // m, added to a body without its own collider

// A copy of the attack's projectile body at the muzzle, or null (reported) without one.
GameObject* NewProjectileBody(WeaponController& w, const WeaponsHelper::Attack& a) {
    // Both references are needed before anything is spawned: Magazine is the template,
    // AttackSpawnPoint the pose of the copy. When both are missing, the message names Magazine, as
    // body is tested first.
    const GameObject* body = a.Magazine.get();
    const Transform* spawn = a.AttackSpawnPoint.get();
    if (!body || !spawn) {
        Log::Error(w.gameObject().name() + ": " +
                       (body ? "Attacks.AttackSpawnPoint" : "Attacks.Magazine") +
                       " is missing; the projectile cannot be fired",
                   &w);
        return nullptr;
    }
    GameObject* copy = w.world().Instantiate(*body, spawn->position(), spawn->rotation());
    // The copy has to be active whatever state the template was in.
    if (copy) copy->SetActive(true);
    return copy;
}

// Decides whether a grenade gets the small sphere. Only box, sphere and mesh colliders count, so a
// body with another kind of collider gets the sphere as well.
bool HasSolidShape(const GameObject& go) {
    return go.GetComponent<BoxCollider>() || go.GetComponent<SphereCollider>() ||
           go.GetComponent<MeshCollider>();
}

void SetOwner(FlyingProjectile& p, Controller* c) {
    if (c) p.Owner = c;
}

}  // namespace

// Works in a fixed order: gate, animation and sound, projectile, then ammunition and rate timer.
// The returns for a missing body come before the last step, so a shot without a projectile costs
// no round and leaves the timer running.
void WeaponController::RocketAttack() {
    WeaponsHelper::Attack* a = CurrentAttack();
    sortie::Controller* c = Controller.get();
    if (!a || isReloadEnabled) return;
    // The timer must be strictly above RateOfAttack: with a rate of 0.5, a timer at 0.5 is still
    // refused. OnEnable sets the timer to exactly RateOfAttack, so it has to advance before the
    // first shot. Multiplayer weapons skip both tests, but not the reload test.
    if (!isMultiplayerWeapon && (rateOfAttackTimer <= a->RateOfAttack || a->curAmmo <= 0)) return;

    uiButtonAttack = false;
    weapons::SetAnimBool(c, "Attack", true);
    weapons::SnapLayerTo(c, 1, "Attack");
    if (a->AttackAudio) {
        if (auto* audio = GetComponent<AudioSource>()) audio->PlayOneShot(a->AttackAudio);
    } else {
        Log::Warning("(Weapon) <color=yellow>Missing component</color> [AttackAudio]. Add it, "
                     "otherwise the sound of shooting won't be played.",
                     &gameObject());
    }

    if (a->AttackType == TypeOfAttack::Rockets) {
        GameObject* rocket = nullptr;
        // A rocket already shown on the weapon is the one that flies, detached so it no longer
        // follows the weapon. An empty list or a null first entry falls back to a fresh copy at
        // the muzzle.
        if (!a->TempMagazine.empty() && a->TempMagazine[0]) {
            rocket = a->TempMagazine[0].get();
            rocket->transform().SetParent(nullptr, true);
        } else {
            rocket = NewProjectileBody(*this, *a);
        }
        if (!rocket) return;
        auto* p = rocket->AddComponent<FlyingProjectile>();
        p->isRocket = true;
        p->ApplyForce = true;
        p->isMultiplayerWeapon = isMultiplayerWeapon;
        p->WeaponImage = WeaponImage;
        p->Particles = a->AttackEffects;
        RaycastHit aim;
        if (WeaponsHelper::UpdateAttackDirection(*this, aim) && aim.collider) {
            if (!isMultiplayerWeapon) MultiplayerRocket = true;
            p->TargetPoint = aim.point;
        }
        if (c && c->thisCamera) p->Camera = &c->thisCamera->transform();
        // Must follow the aim query above: a TargetPoint still at zero is read as no target.
        p->isRaycast = p->TargetPoint != Vec3{0};
        p->Speed = a->FlySpeed;
        p->explosion = a->Explosion;
        p->damage = a->weapon_damage;
        // The weapon lets go of the rocket now in flight, so the next shot cannot pick the same
        // body again.
        a->TempMagazine.clear();
        for (const Ref<ParticleSystem>& effect : a->AttackEffects)
            if (ParticleSystem* ps = effect.get()) ps->emissionEnabled = true;
        SetOwner(*p, c);
    } else {
        // Every attack type other than Rockets lands here, and it copies Magazine without looking
        // at TempMagazine.
        GameObject* grenade = NewProjectileBody(*this, *a);
        if (!grenade) return;
        if (!isMultiplayerWeapon) MultiplayerRocket = true;
        auto* p = grenade->AddComponent<FlyingProjectile>();
        p->isMultiplayerWeapon = isMultiplayerWeapon;
        p->ApplyForce = true;
        p->WeaponImage = WeaponImage;
        p->ExplodeWhenTouchGround = a->ExplodeWhenTouchGround;
        p->Speed = a->FlySpeed;
        p->GrenadeExplosionTime = a->GrenadeExplosionTime;
        p->damage = a->weapon_damage;
        if (c) p->ownerID = c->gameObject().instanceId();
        SetOwner(*p, c);
        p->explosion = a->Explosion;
        if (!HasSolidShape(*grenade))
            grenade->AddComponent<SphereCollider>()->radius = kGrenadeColliderRadius;
        p->isGrenade = true;
        // AttackSpawnPoint needs no null test here, because NewProjectileBody returns null without
        // one.
        p->m_CurrentVelocity =
            WeaponsHelper::GrenadeLaunchVelocity(*this, a->AttackSpawnPoint->position());
        // A kinematic body without gravity is not moved by the physics step, so the launch
        // velocity is kept in the projectile's m_CurrentVelocity and not on the Rigidbody.
        auto* body = grenade->GetComponent<Rigidbody>();
        if (!body) body = grenade->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->isKinematic = true;
        // Only a grenade that does not explode on touch needs the fuse, and it starts after
        // GrenadeExplosionTime is set.
        if (!p->ExplodeWhenTouchGround) p->StartFuse();
    }
    a->curAmmo -= 1;
    rateOfAttackTimer = 0;
}

}  // namespace sortie
