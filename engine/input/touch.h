#pragma once
// Touch: one finger on the screen as the input state reports it for the current frame.
#include "engine/math/mathx.h"

namespace sortie {

enum class TouchPhase {
    Began,       // the finger touched the screen this frame
    Moved,       // it moved since the last frame
    Stationary,  // it is down and did not move
    Ended,       // it left the screen this frame (its last frame in the list)
    Canceled,    // the system took it away this frame (its last frame in the list)
};

struct Touch {
    int fingerId = 0;          // small integer, unique among the touches down, reused after
    Vec2 position{0, 0};       // pixels, origin at the bottom-left of the screen
    Vec2 deltaPosition{0, 0};  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace sortie
