#pragma once
// What the inventory wheel and the head-up weapon panel show: the slots' pictures and
// ammunition, the kits and their counts.
#include <cstddef>
#include <string>

#include "engine/math/mathx.h"
#include "src/game/ui_helper.h"

namespace sortie {
class InventoryManager;
}
namespace sortie::WeaponsHelper {
struct Attack;
}

namespace sortie::inventory {

// Redraws one part of the wheel of `ui`: "weapon" (the eight slots), "health" or "ammo" (the
// kits, their count and value). Another type is reported and ignored.
void ShowImage(UIHelper::CharacterUI& ui, const std::string& type, InventoryManager& inventory);

// "2/3" for index 1 of 3: the one-based index, "/" and the count.
std::string IndexOfCount(int index, size_t count);

// The ammunition text of an attack: "Melee" (or `meleeName`) for a melee attack, the
// grenades in hand for grenades, else loaded "/" reserve ("12/48"), whole numbers.
std::string AmmoText(const WeaponsHelper::Attack& a, const std::string& meleeName);

}  // namespace sortie::inventory

namespace sortie {
// The wheel slot 0..7 a gamepad stick deflection points at (screen up positive), or -1.
int WheelSlotAt(Vec2 stick);
}  // namespace sortie
