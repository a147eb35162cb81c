#pragma once
// The weapons' pictures for the inventory, the ammunition display and the kill feed (side
// views, muzzle to the right, white on transparent like the icons), and the crosshair parts.
#include <vector>

#include "tools/uigen/icons.h"

namespace sortie::uigen {

// One per weapon kind, named after the weapon model's file stem ("assault_rifle", ...).
std::vector<Icon> WeaponImages();

// "crosshair_dot" (the middle part) and "crosshair_bar_vertical" / "crosshair_bar_horizontal"
// (the up/down and left/right parts), drawn on kIconSize squares.
std::vector<Icon> CrosshairParts();

}  // namespace sortie::uigen
