// One hitscan shot: timing and ammunition, sound, flash and casing, the aim ray, pellets,
// damage on a body part, the push on a loose body and the surface's sparks and holes.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/decal_projector.h"
#include "engine/scene/prefab.h"
#include "src/character/body_part_collider.h"
#include "src/character/enemy_hit_link.h"
#include "src/character/damage_rules.h"
#include "src/character/surface.h"
#include "src/game/helper.h"
#include "src/weapons/weapon_holder_link.h"
#include "src/weapons/aim_ray.h"
#include "src/weapons/shot_effects.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

constexpr float kPush = 800;             // newtons at the hit point
constexpr float kKillPush = 60;          // newton-seconds on the ragdoll of a character the
                                         // shot kills: enough to topple it away from the shooter
constexpr float kBloodBackOff = 0.15f;   // metres back along the shot
constexpr int kMinPellets = 4, kMaxPelletsExclusive = 7;

// The hit part's owner, for the damage rules: a character's BodyPartCollider.
const BodyPartCollider* BodyPartOf(const RaycastHit& hit) {
    return hit.transform ? hit.transform->gameObject().GetComponent<BodyPartCollider>() : nullptr;
}

const Surface* SurfaceOf(const RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject().GetComponent<Surface>() : nullptr;
}

void SpawnMuzzleFlash(WeaponController& w, const WeaponsHelper::Attack& a, const Transform& spawn) {
    if (!a.MuzzleFlash || !a.MuzzleFlash->root) {
        Log::Warning("(Weapon) <color=yellow>Missing component</color> [MuzzleFlash].",
                     &w.gameObject());
        return;
    }
    GameObject* flash = w.world().Instantiate(*a.MuzzleFlash->root, spawn.position(), spawn.rotation());
    if (!flash) return;
    flash->transform().SetParent(&w.transform(), true);
    Helper::ChangeLayersRecursively(flash->transform(), "Character");
}

void PlaySurfaceEffects(WeaponController& w, const Surface& surface, const RaycastHit& hit,
                        const std::vector<RaycastHit>& pellets) {
    Random& r = w.world().random();
    Transform* parent = hit.transform;
    if (surface.Sparks) {
        const float offset = r.Range(0.01f, 0.04f);
        WeaponsHelper::CreateSparks(surface, hit.point + hit.normal * offset,
                                    mathx::FromToRotation(vec3::forward, hit.normal), parent);
        for (const RaycastHit& p : pellets)
            WeaponsHelper::CreateSparks(surface, p.point + p.normal * offset,
                                        mathx::FromToRotation(vec3::forward, p.normal), parent);
    }
    if (surface.Hit) {
        WeaponsHelper::CreateHitPoint(surface, hit.point + hit.normal * r.Range(0.01f, 0.04f),
                                      mathx::FromToRotation(vec3::back, hit.normal), parent);
        for (const RaycastHit& p : pellets)
            WeaponsHelper::CreateHitPoint(surface, p.point + p.normal * 0.01f,
                                          mathx::FromToRotation(vec3::back, p.normal), parent);
    }
}

}  // namespace

void WeaponController::BulletAttack() {
    WeaponsHelper::Attack* a = CurrentAttack();
    sortie::Controller* c = Controller.get();
    if (!a) return;
    // A local weapon shoots only when the rate allows, with a round loaded and no reload
    // running (a late call, e.g. the end of the aim-before-attack wait, never takes the
    // magazine below empty).
    if (!isMultiplayerWeapon &&
        (rateOfAttackTimer <= a->RateOfAttack || a->curAmmo <= 0 || isReloadEnabled))
        return;
    if (a->AttackType == TypeOfAttack::Bullets && a->currentBulletType == 0) uiButtonAttack = false;
    rateOfAttackTimer = 0;

    if (a->AttackAudio) {
        if (auto* audio = GetComponent<AudioSource>()) audio->PlayOneShot(a->AttackAudio);
    } else {
        Log::Warning("(Weapon) <color=yellow>Missing component</color> [Attack Audio].",
                     &gameObject());
    }
    weapons::SetAnimBool(c, "Attack", true);
    weapons::SnapLayerTo(c, 1, "Attack");
    if (!isMultiplayerWeapon) MultiplayerBulletAttack = true;

    Transform* spawn = a->AttackSpawnPoint.get();
    if (!spawn) {
        Log::Error("(Weapon) <color=red>Missing component</color> [AttackSpawnPoint]",
                   &gameObject());
        return;
    }
    a->curAmmo -= 1;
    SpawnMuzzleFlash(*this, *a, *spawn);
    if (a->SpawnShells) WeaponsHelper::SpawnCasing(*this, *a);

    if (!WeaponsHelper::UpdateAttackDirection(*this, Hit)) return;

    const WeaponHolderLink* holder = Holder();
    const std::shared_ptr<Material> trailMaterial = holder ? holder->TracerMaterial() : nullptr;
    std::vector<RaycastHit> pellets;
    if (a->visualizeBullets) {
        WeaponsHelper::CreateTrail(*spawn, Hit.point, trailMaterial);
        if (isShotgun) {
            Random& r = world().random();
            for (int cast = 0; cast < r.Range(kMinPellets, kMaxPelletsExclusive); ++cast) {
                RaycastHit pellet;
                if (!WeaponsHelper::UpdateAttackDirection(*this, pellet)) continue;
                pellets.push_back(pellet);
                WeaponsHelper::CreateTrail(*spawn, pellet.point, trailMaterial);
            }
        }
    }

    // Damage and blood on a character's body part (a remote weapon leaves the damage to
    // its owner's client).
    std::vector<std::shared_ptr<Texture2D>> blood;
    const BodyPartCollider* hitPart = BodyPartOf(Hit);
    if (const BodyPartCollider* part = hitPart) {
        if (sortie::Controller* victim = part->Controller.get()) {
            if (!isMultiplayerWeapon && c)
                ShootBodyPart(*c, *part, float(a->weapon_damage), WeaponImage);
            blood = victim->BloodHoles;
        } else if (auto* enemy = dynamic_cast<EnemyHitLink*>(part->EnemyController.get())) {
            if (!isMultiplayerWeapon) enemy->TakeBulletHit(*part, float(a->weapon_damage), a->currentBulletType);
        }
        if (DecalProjector* bloodDecal = holder ? holder->BloodDecal() : nullptr) {
            const Vec3 back = mathx::Normalized(Direction);
            const Quat facing = mathx::LookRotation(Direction);
            WeaponsHelper::CreateBlood(*bloodDecal, Hit.point - back * kBloodBackOff,
                                       facing, Hit.transform, blood);
            for (const RaycastHit& p : pellets)
                WeaponsHelper::CreateBlood(*bloodDecal,
                                           p.point - back * kBloodBackOff, facing, p.transform,
                                           blood);
        }
    }

    // (A shot that hits a flying rocket or grenade sets it off once projectiles exist.)
    if (Hit.transform)
        if (auto* body = Hit.transform->gameObject().GetComponent<Rigidbody>()) {
            sortie::Controller* victim = hitPart ? hitPart->Controller.get() : nullptr;
            if (victim && body->isKinematic) {
                // A living character's bones are kinematic and a force would be lost: the
                // character keeps a push for its ragdoll should this shot kill it.
                victim->AddRagdollPush(*body, Hit.point, mathx::Normalized(Direction) * kKillPush);
            } else {
                body->AddForceAtPosition(Direction * kPush, Hit.point);
            }
        }

    if (const Surface* surface = SurfaceOf(Hit))
        if (surface->Material) PlaySurfaceEffects(*this, *surface, Hit, pellets);
}

}  // namespace sortie
