#pragma once
// The size of the screen the cameras draw to, in pixels. The render system sets it from the
// window each frame; headless runs keep the default so that camera maths still works.
namespace sortie {

class Screen {
public:
    static int width();   // pixels, > 0 (default 1280)
    static int height();  // pixels, > 0 (default 720)
    // Sizes below 1 are clamped to 1.
    static void SetSize(int width, int height);
};

}  // namespace sortie
