#pragma once
// The pictograms of the on-screen controls and the head-up display: white shapes on a
// transparent square of kIconSize pixels, tinted by the image that shows them.
#include <vector>

#include "tools/uigen/shape.h"

namespace sortie::uigen {

inline constexpr int kIconSize = 128;  // pixels per side; shapes keep a 12-pixel margin

struct Icon {
    const char* name;  // file name stem, e.g. "aim"
    Shape shape;
};

// Every icon: the 15 button controls (aim, reload, view, attack_mode, drop, attack, sprint,
// crouch, jump, pause, inventory, pickup, switch_character, previous_weapon, next_weapon),
// then health, hand (bare hands), chevron_up and chevron_down.
std::vector<Icon> Icons();

}  // namespace sortie::uigen
