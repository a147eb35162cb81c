#pragma once
// Cursor: the system mouse cursor's lock, visibility and image, for the whole process.
// Applied through SDL when a video subsystem runs; headless, the state is only remembered.
#include <cstdint>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

enum class CursorLockMode {
    None,      // free
    Locked,    // hidden, held at the window centre; only its movement is reported
    Confined,  // kept inside the window
};

// An image for the cursor: width * height RGBA pixels, 8 bits a channel, top row first.
struct CursorImage {
    int width = 0;   // pixels, > 0
    int height = 0;  // pixels, > 0
    std::vector<uint8_t> rgba;
};

class Cursor {
public:
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
    // Shows `image` as the cursor with its hot spot at `hotspot` (pixels from the top-left);
    // null restores the system's cursor. A malformed image logs an error and is ignored.
    static void SetCursor(const CursorImage* image, Vec2 hotspot = {0, 0});
    static bool hasCustomImage();
    // Applies the remembered state to the focused window again (the input system calls it
    // when a window gains focus, since confinement belongs to a window).
    static void Reapply();
};

}  // namespace sortie
