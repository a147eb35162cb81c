/*
 * Prepares the skeleton for damage once, when EnemyController::Awake calls
 * ManageEnemyBodyColliders, and from then on passes trigger contacts of the first bone to the
 * enemy. The slot order of BodyParts carries the meaning: the index decides the body part, its
 * multiplier and which bone listens. InSmoke and inGrass are written here and read by the enemy's
 * sight test, while characters in the trigger go to OnEarStay and OnEarExit.
 */
#include "src/ai/enemy_body.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "src/ai/enemy_controller.h"
#include "src/character/body_part_collider.h"
#include "src/character/controller.h"
#include "src/character/surface.h"

namespace sortie {

namespace {

bool IsGrass(const Collider& c) {
    const Surface* s = c.gameObject().GetComponent<Surface>();
    return s && s->Grass;
}

}  // namespace

// The result is as long as BodyParts, with null for empty slots and for those past kDamageBones,
// so indexes keep matching the bones.
std::vector<BodyPartCollider*> ManageEnemyBodyColliders(EnemyController& enemy) {
    const auto& bones = enemy.BodyParts;
    if (bones.size() != kDamageBones)
        Log::Warning("EnemyController.BodyParts should list " + std::to_string(kDamageBones) +
                         " bones; it lists " + std::to_string(bones.size()),
                     &enemy);
    std::vector<BodyPartCollider*> made(bones.size(), nullptr);
    for (size_t i = 0; i < bones.size() && i < kDamageBones; ++i) {
        Transform* bone = bones[i].get();
        if (!bone) continue;
        auto* part = bone->gameObject().GetComponent<BodyPartCollider>();
        if (!part) part = bone->gameObject().AddComponent<BodyPartCollider>();
        part->EnemyController = &enemy;
        part->bodyPart = BodyPartOfBone(int(i));
        part->damageMultiplier = MultiplierOf(enemy, part->bodyPart);
        // Held kinematic while the enemy lives; CreateRagdoll releases it.
        if (auto* body = bone->gameObject().GetComponent<Rigidbody>()) body->isKinematic = true;
        made[i] = part;
    }
    if (!made.empty() && made[0]) {
        made[0]->checkColliders = true;
        auto* ear = made[0]->gameObject().GetComponent<EnemyEar>();
        if (!ear) ear = made[0]->gameObject().AddComponent<EnemyEar>();
        ear->Enemy = &enemy;
    }
    return made;
}

void EnemyEar::OnTriggerEnter(Collider& other) {
    EnemyController* enemy = Enemy.get();
    if (!enemy) return;
    if (other.gameObject().CompareTag("Smoke")) enemy->InSmoke = true;
    if (IsGrass(other)) enemy->inGrass = true;
}

void EnemyEar::OnTriggerStay(Collider& other) {
    EnemyController* enemy = Enemy.get();
    if (!enemy) return;
    // Set again on each stay, so leaving one of two overlapping smoke volumes does not end the
    // smoke.
    if (other.gameObject().CompareTag("Smoke")) enemy->InSmoke = true;
    // These volumes can hang under a character, whose root would then count as heard.
    if (other.gameObject().CompareTag(BodyPartCollider::kMeleeTag) ||
        other.gameObject().CompareTag(BodyPartCollider::kFireTag))
        return;
    enemy->OnEarStay(other.transform().root().gameObject(), world().time().delta());
}

void EnemyEar::OnTriggerExit(Collider& other) {
    EnemyController* enemy = Enemy.get();
    if (!enemy) return;
    if (other.gameObject().CompareTag("Smoke")) enemy->InSmoke = false;
    if (IsGrass(other)) enemy->inGrass = false;
    enemy->OnEarExit(other.transform().root().gameObject());
}

}  // namespace sortie
