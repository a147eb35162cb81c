#pragma once
// Clips that stand still: standing and crouched idles.
#include <string>

#include "tools/humangen/clip.h"

namespace sortie::humangen {

// The relaxed stance every standing clip starts from and returns to.
BodyParams relaxedStance();
// The crouch the crouched clips start from.
BodyParams crouchStance();

Clip buildIdle(std::string name);
Clip buildCrouchIdle(std::string name);

// A clip sampled from `body` whose feet stay planted all through (contact 1, no events).
Clip plantedClip(std::string name, double duration, bool loop, const BodyAt& body);

}  // namespace sortie::humangen
