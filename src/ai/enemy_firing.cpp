// The firing part of the enemy's attack. The attack executor (fire rate, shots, reloads) is
// not part of the enemy yet: until it is, an attacking enemy aims at its target and plays its
// attack animation without hurting.
#include "engine/core/world.h"
#include "src/ai/enemy_controller.h"

namespace sortie {

void EnemyController::AttackFiring() { rateOfAttack += world().time().delta(); }

}  // namespace sortie
