/*
 * Holds one process-wide flag, false until it is set.
 */
#include "engine/render/gl_context.h"

namespace sortie {

namespace {
bool gAlive = false;
}

bool GlContextAlive() {
    return gAlive;
}
void SetGlContextAlive(bool alive) {
    gAlive = alive;
}

}  // namespace sortie
