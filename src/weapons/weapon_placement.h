#pragma once
// Placing a weapon in the hand and choosing its hand preset.
#include "src/character/character_enums.h"
#include "src/weapons/weapon_info.h"

namespace sortie {
class Transform;
class WeaponController;
}

namespace sortie::WeaponsHelper {

// A non-zero WeaponSize becomes `target`'s local scale; WeaponPosition and WeaponRotation
// (Euler degrees) its local pose.
void PlaceWeapon(const WeaponInfo& info, Transform& target);

// With the preset in use: which hand modes it can serve (CheckIK), the hand targets placed
// (IKHelper::PlaceAllIKObjects) and the weapon placed. A preset index outside the list
// does nothing (the weapon's validation reports it).
void SetWeaponPositions(WeaponController& w, bool placeAll, Transform* dirObj);

// The preset for character kind `tag` and view `type`: the first of the weapon's IkSlots
// whose currentTag is `tag`, else IkSlots[0]; unchanged without slots.
void SetHandsSettingsSlot(int& SettingsSlotIndex, int tag, CharacterHelper::CameraType type,
                          const WeaponController& weaponController);
// The first-person (enable) or third-person preset of the slot for `tag`; unchanged when no
// slot has that tag.
void SetHandsSettingsSlot(int& SettingsSlotIndex, int tag,
                          const WeaponController& weaponController, bool enable);

}  // namespace sortie::WeaponsHelper
