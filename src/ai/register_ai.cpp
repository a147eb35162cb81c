/*
 * Makes the AI components known to the global type registry by name, which has to happen before
 * anything looks them up there; EnemyAttack supplies its own name.
 */
#include "src/ai/register_ai.h"

#include "engine/core/type_registry.h"
#include "src/ai/enemy_attack.h"
#include "src/ai/enemy_body.h"
#include "src/ai/enemy_controller.h"
#include "src/ai/movement_behavior.h"

namespace sortie {

void RegisterAiTypes() {
    auto& registry = TypeRegistry::Global();
    registry.Register<EnemyController>("EnemyController", 0);
    registry.Register<EnemyAttack>(EnemyAttack::kTypeName, 0);
    registry.Register<EnemyEar>("EnemyEar", 0);
    registry.Register<MovementBehavior>("MovementBehavior", 0);
}

}  // namespace sortie
