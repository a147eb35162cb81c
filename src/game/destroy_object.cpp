/*
 * Turns a configured delay into one scheduled removal, replacing an unusable delay with zero.
 */
#include "src/game/destroy_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/math/mathx.h"

namespace sortie {

void DestroyObject::Start() {
    float delay = DestroyTime;
    // NaN fails every comparison, so the test for negative values alone would let it through.
    if (!mathx::IsFinite(delay) || delay < 0) {
        Log::Warning("(DestroyObject) [DestroyTime] must be a time of 0 s or more; removing the object now.",
                     &gameObject());
        delay = 0;
    }
    world().Destroy(&gameObject(), delay);
}

}  // namespace sortie
