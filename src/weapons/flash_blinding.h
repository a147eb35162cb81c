#pragma once
// The flash of a flash grenade: characters and AI enemies within range that see it (a clear
// line from just above the grenade to their head or eye) are blinded. A remote player's copy
// is not: its own client blinds it. A blinded player's screen turns white (the inventory's
// flash image, made when none was authored) and its camera gets the Motion blur; the
// inventory fades both out.
#include "engine/math/mathx.h"

namespace sortie::WeaponsHelper {

// The flash at `position` (world), seen within `range` metres from `eyeHeight` above it.
void FlashAround(const Vec3& position, float range, float eyeHeight);

}  // namespace sortie::WeaponsHelper
