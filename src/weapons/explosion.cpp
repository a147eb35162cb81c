#include "src/weapons/explosion.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/character/controller.h"
#include "src/character/damage_rules.h"
#include "src/weapons/enemy_blast_link.h"
#include "src/weapons/flying_projectile.h"

namespace sortie {
namespace {

constexpr float kEnemyAlertness = 1.5f;  // handed to the enemy's reaction to being shot

// The impulse (N·s) a blast gives a body at `at`: the explosion force's fall-off over the
// radius, applied for one physics step.
Vec3 BlastImpulse(const Vec3& centre, const Vec3& at, float force, float radius, float step) {
    Vec3 away = at - centre;
    const float distance = glm::length(away);
    away = distance > mathx::kEpsilon ? away / distance : vec3::up;
    const float falloff = std::max(0.0f, 1 - distance / radius);
    return away * force * falloff * step;
}

}  // namespace

void Explosion::Start() { ExplosionProcess(); }

void Explosion::ExplosionProcess() {
    if (applied_) return;
    applied_ = true;
    if (!(Radius > 0)) {
        Log::Error(gameObject().name() + ": Explosion.Radius must be above 0; no blast", this);
        return;
    }
    const Vec3 centre = transform().position();
    const float force = Force * kForceScale;
    const float step = world().config().fixedDeltaTime;

    std::set<uint64_t> charactersIds;  // each character hurt once
    std::set<const EnemyBlastLink*> enemies;
    std::vector<FlyingProjectile*> setOff;
    for (Collider* collider : Physics::OverlapSphere(centre, Radius, kAllLayers)) {
        if (!collider) continue;
        GameObject& root = collider->gameObject().transform().root().gameObject();
        Rigidbody* body = collider->attachedRigidbody();
        auto* victim = root.GetComponent<Controller>();

        if (EnemyBlastLink* enemy = EnemyOf(root)) {
            if (!fromEnemy && enemies.insert(enemy).second) enemy->TakeBlast(float(damage));
        } else if (body && !victim && ApplyForce) {
            body->AddExplosionForce(force, centre, Radius, 0);
        }

        if (victim) {
            // A body part of a character: a corpse's ragdoll is pushed now; a living
            // character keeps the push for the ragdoll should this blast kill it.
            if (body && ApplyForce) {
                const Vec3 impulse =
                    BlastImpulse(centre, body->position(), force, Radius, step);
                if (victim->IsDead() && !body->isKinematic)
                    body->AddForce(impulse, ForceMode::Impulse);
                else
                    victim->AddRagdollPush(*body, body->position(), impulse);
            }
            if (charactersIds.insert(root.instanceId()).second) {
                if (Owner)
                    BlastCharacter(Owner.get(), *victim, float(damage), WeaponImage);
                else if (fromEnemy)
                    victim->ExplosionDamage(float(damage), kEnemyKiller, nullptr, false);
            }
        }

        auto* projectile = collider->gameObject().GetComponentInParent<FlyingProjectile>();
        if (projectile && projectile->gameObject().instanceId() != instanceId &&
            !projectile->isTracer && !projectile->exploded())
            setOff.push_back(projectile);
    }
    // Set off after the walk, so a chain reaction does not change what this blast found.
    for (FlyingProjectile* p : setOff) p->Explosion();
}

}  // namespace sortie
