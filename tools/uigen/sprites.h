#pragma once
// The backgrounds of the UI: round control faces, the virtual stick, boxes for menus and
// panels, the health bar. White shapes are tinted by the image that shows them; the panel
// carries its own dark translucent colour.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "tools/uigen/raster.h"

namespace sortie::uigen {

struct SpriteSheet {
    std::string name;  // file name stem, e.g. "disc"
    Raster image;
    // Nine-slice borders in pixels (left, bottom, right, top); all zero: drawn stretched.
    glm::vec4 border{0};
};

std::vector<SpriteSheet> Sprites();

}  // namespace sortie::uigen
