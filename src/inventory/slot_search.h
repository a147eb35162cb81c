#pragma once
// The slot search the inventory steps with: the first usable entry of one slot, walking up or
// down from a starting index.
#include <array>

#include "src/character/inventory_records.h"

namespace sortie::CharacterHelper {

// Whether an entry may become current. The bare hands always may. A weapon entry may unless
// it is a grenade weapon without grenades, which its controller's current attack tells. An
// entry with neither (its weapon gone) never may.
bool EntryUsable(const Weapon& entry);

// The first index from `currentWeaponIndex` upward (`plus`) or downward whose entry in
// slots[currentSlot] is usable; -1 when none is, or `currentSlot` is outside 0..7. A start
// outside the slot's entries finds nothing in that direction.
template <size_t N>
int FindWeapon(const std::array<InventorySlot, N>& slots, int currentSlot, int currentWeaponIndex,
               bool plus) {
    if (currentSlot < 0 || currentSlot >= int(N)) return -1;
    const auto& entries = slots[size_t(currentSlot)].weaponSlotInGame;
    const int step = plus ? 1 : -1;
    for (int i = currentWeaponIndex; i >= 0 && i < int(entries.size()); i += step)
        if (EntryUsable(entries[size_t(i)])) return i;
    return -1;
}

}  // namespace sortie::CharacterHelper
