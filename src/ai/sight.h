#pragma once
// The enemy's sight test: is a point inside the eye's view window and not hidden behind
// something that blocks sight? Characters, other enemies and objects marked as cover never
// block it; grass blocks it unless the enemy is attacking.
#include "engine/core/transform.h"

namespace sortie::AIHelper {

// Points this close to an enemy are noticed whatever lies between (m).
inline constexpr float kCloseNoticeDistance = 5.0f;

// Half the vertical view angle in degrees for a window `height` m high at `distance` m.
// Negative when the window is undefined (height more than twice the distance, or a distance
// that is not positive): nothing is seen through it then.
float HalfHeightAngle(float height, float distance);

// `horizontalAngle` is the full view width (degrees); `height` and `distance` the window at
// the far end (m). In grass and not attacking, points beyond kCloseNoticeDistance are hidden.
bool CheckRaycast(const Transform& target, const Transform& eye, float horizontalAngle, float height,
                  float distance, bool attacking, bool inGrass);

}  // namespace sortie::AIHelper
