/*
 * Keeps one process-wide screen size, starting at 1280 by 720 and held to at least 1 each way.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace sortie {

namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}

void Screen::SetSize(int width, int height) {
    gWidth = std::max(1, width);
    gHeight = std::max(1, height);
}

}  // namespace sortie
