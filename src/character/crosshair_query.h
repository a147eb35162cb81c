#pragma once
// What the camera rig's crosshair asks of the character's inventory each frame: what is held,
// and whether the held weapon's sight should show.
#include <array>

#include "engine/math/mathx.h"

namespace sortie {

struct CrosshairQuery {
    enum class Sight { OnePart = 0, TwoParts = 1, FourParts = 2 };

    bool weaponHeld = false;   // a weapon (not the bare hands) is held
    bool armedEntry = false;   // the current entry is a weapon, not the bare hands or nothing
    bool pickUp = false;       // the view rests on a pick-up in reach
    bool wheelOpen = false;    // the inventory wheel is open
    bool wallBlocked = false;  // the held weapon is in its wall pose
    bool reloading = false;
    bool aimingThrow = false;  // aiming with a grenade or a grenade launcher
    Sight sight = Sight::OnePart;
    // Offsets of the up, down, right and left parts (entries 1..4; 0 unused), canvas units.
    std::array<Vec2, 5> partsPositions{};
};

}  // namespace sortie
