#pragma once
// Cover search: the nearest cover object (a collider whose object has a Surface marked Cover)
// within attack range of both the enemy and its target, more than kMinCoverDistance from the
// target and held by no other enemy, and the point behind it on the side away from the target.
#include "engine/core/transform.h"

namespace sortie {
class EnemyController;
}

namespace sortie::AIHelper {

// Covers this close to the target are never chosen (m).
inline constexpr float kMinCoverDistance = 10;

// Sets the enemy's currentCover and currentCoverDirection and returns a new "Cover Point"
// object (tag "CoverPoint") behind the cover; null, with currentCover cleared, when none
// qualifies or the enemy has no target. An enemy that does not use covers claims none.
Transform* GetCoverPoint(EnemyController& enemy);

}  // namespace sortie::AIHelper
