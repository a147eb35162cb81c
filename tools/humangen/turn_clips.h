#pragma once
// Turns on the spot: Root yaws by the turn while the feet step round one after the other.
#include <string>

#include "tools/humangen/clip.h"

namespace sortie::humangen {

struct TurnParams {
    float degrees = 90;        // signed: positive turns right (clockwise seen from above)
    double duration = 1.1;     // seconds
    double firstLift = 0.12;   // seconds: the leading foot (on the side turned to) lifts
    double firstDown = 0.50;   // seconds: and lands
    double secondLift = 0.52;  // seconds: the other foot lifts
    double secondDown = 0.92;  // seconds: and lands
    float stepVolume = 0.3f;   // PlayStepSound volume at each footfall
};

Clip buildTurn(std::string name, const TurnParams& turn);

}  // namespace sortie::humangen
