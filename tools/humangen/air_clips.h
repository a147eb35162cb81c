#pragma once
// The jump: take-off, rise, the falling loop and the landing. The clips stay in place; the
// character's mover supplies the height.
#include <string>

#include "tools/humangen/clip.h"

namespace sortie::humangen {

Clip buildJumpStart(std::string name);
Clip buildJumpRise(std::string name);
Clip buildFallingLoop(std::string name);
Clip buildLand(std::string name);

}  // namespace sortie::humangen
