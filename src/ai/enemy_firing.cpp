// The firing part of the enemy's attack: its EnemyAttack (added the first time) carries out
// the first attack against the target.
#include "engine/core/world.h"
#include "src/ai/enemy_attack.h"
#include "src/ai/enemy_controller.h"

namespace sortie {

void EnemyController::AttackFiring() {
    AIHelper::EnemyAttack* a = attackEntry();
    AIHelper::Player* t = target();
    Controller* victim = t && t->player ? t->player->GetComponent<Controller>() : nullptr;
    if (!a || !victim) {
        rateOfAttack += world().time().delta();
        return;
    }
    auto* executor = GetComponent<EnemyAttack>();
    if (!executor) {
        executor = gameObject().AddComponent<EnemyAttack>();
        executor->EnemyController = this;
        executor->anim = anim();
        if (Animator* animator = anim()) executor->Spine = animator->GetBoneTransform(HumanBodyBones::Spine);
    }
    executor->FiringStep(*a, rateOfAttack, *victim);
}

}  // namespace sortie
