/*
 * Chooses a hand preset for a weapon and applies presets to transforms. The two
 * SetHandsSettingsSlot overloads only write an index into the variable they are given, so a new
 * choice moves nothing until SetWeaponPositions runs on the weapon's current preset. That call
 * handles the hand targets first and the weapon's own transform last.
 */
#include "src/weapons/weapon_placement.h"

#include "engine/core/transform.h"
#include "src/character/controller.h"
#include "src/weapons/ik_targets.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::WeaponsHelper {
namespace {

const IKSlot* SlotForTag(const WeaponController& w, int tag) {
    for (const IKSlot& slot : w.IkSlots)
        if (slot.currentTag == tag) return &slot;
    return nullptr;
}

}  // namespace

void PlaceWeapon(const WeaponInfo& info, Transform& target) {
    // Only an all-zero size is skipped; a size with a zero on one axis is still applied.
    if (info.WeaponSize != Vec3(0)) target.SetLocalScale(info.WeaponSize);
    target.SetLocalPosition(info.WeaponPosition);
    target.SetLocalEulerAngles(info.WeaponRotation);
}

void SetWeaponPositions(WeaponController& w, bool placeAll, Transform* dirObj) {
    const WeaponInfo* preset = w.CurrentPreset();
    if (!preset) return;
    IKHelper::CheckIK(w, *preset);
    IKHelper::PlaceAllIKObjects(w, *preset, placeAll, dirObj);
    PlaceWeapon(*preset, w.transform());
}

void SetHandsSettingsSlot(int& SettingsSlotIndex, int tag, CharacterHelper::CameraType type,
                          const WeaponController& w) {
    const IKSlot* slot = SlotForTag(w, tag);
    // For example, tag 3 with slots tagged 0 and 1 takes the slot of tag 0. The overload below has
    // no such fallback.
    if (!slot && !w.IkSlots.empty()) slot = &w.IkSlots[0];
    if (!slot) return;
    switch (type) {
        case CharacterHelper::CameraType::ThirdPerson: SettingsSlotIndex = slot->tpsSettingsSlot; break;
        case CharacterHelper::CameraType::FirstPerson: SettingsSlotIndex = slot->fpsSettingsSlot; break;
        case CharacterHelper::CameraType::TopDown: SettingsSlotIndex = slot->tdsSettingsSlot; break;
    }
}

void SetHandsSettingsSlot(int& SettingsSlotIndex, int tag, const WeaponController& w,
                          bool enable) {
    if (const IKSlot* slot = SlotForTag(w, tag))
        SettingsSlotIndex = enable ? slot->fpsSettingsSlot : slot->tpsSettingsSlot;
}

}  // namespace sortie::WeaponsHelper
