// Health and ammunition kits: using the one the wheel shows.
#include <algorithm>

#include "engine/core/log.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

// The index shown after the kit at `used` was removed from a list now `remaining` long: the
// kit that moved into its place, or the first one past the end.
int NextShownKit(int used, size_t remaining) {
    return used < int(remaining) ? used : 0;
}

// The shown index of a list of `count` kits, brought back into the list when it points past
// it (a kit removed elsewhere, say by a drop); -1 for an empty list.
int ShownKit(int& index, size_t count, const char* list, const Component* context) {
    if (count == 0) return -1;
    if (index < 0 || index >= int(count)) {
        Log::Warning(std::string("(Inventory) ") + list + " index " + std::to_string(index) +
                         " is outside its " + std::to_string(count) +
                         " kits; the first kit is shown instead.",
                     context);
        index = 0;
    }
    return index;
}

// Removes the first kit with `id` from `kits`.
void RemoveFirstWithId(std::vector<CharacterHelper::Kit>& kits, const std::string& id) {
    auto it = std::find_if(kits.begin(), kits.end(),
                           [&](const CharacterHelper::Kit& k) { return k.PickUpId == id; });
    if (it != kits.end()) kits.erase(it);
}

}  // namespace

void InventoryManager::UseKit(const std::string& type) {
    if (type == "health")
        UseHealthKit();
    else if (type == "ammo")
        UseAmmoKit();
    else
        Log::Warning("(Inventory) UseKit: unknown kit type \"" + type +
                         "\" (use \"health\" or \"ammo\").",
                     this);
}

void InventoryManager::UseHealthKit() {
    const int shown = ShownKit(currentHealthKit, HealthKits.size(), "currentHealthKit", this);
    if (shown < 0) return;
    // No upper limit: a kit can raise health above its starting value.
    if (sortie::Controller* c = Controller.get()) c->PlayerHealth += float(HealthKits[size_t(shown)].AddedValue);
    HealthKits.erase(HealthKits.begin() + shown);
    currentHealthKit = NextShownKit(shown, HealthKits.size());
    RedrawWheel({"health"});
}

void InventoryManager::UseAmmoKit() {
    if (currentSlot < 0 || currentSlot >= kSlots) return;
    auto& slot = slots[size_t(currentSlot)];
    const int index = slot.currentWeaponInSlot;
    if (index < 0 || index >= int(slot.weaponSlotInGame.size())) return;
    CharacterHelper::Weapon& entry = slot.weaponSlotInGame[size_t(index)];
    GameObject* weapon = entry.weapon.get();
    auto* w = weapon ? weapon->GetComponent<sortie::WeaponController>() : nullptr;
    if (!w) return;
    const int shown = ShownKit(currentAmmoKit, entry.WeaponAmmoKits.size(), "currentAmmoKit", this);
    if (shown < 0) return;
    const CharacterHelper::Kit kit = entry.WeaponAmmoKits[size_t(shown)];

    // The rounds go to the first attack that takes this kind of ammunition (any attack for a
    // kit of no kind): the attack that matches, not whichever attack is current.
    auto matching = std::find_if(w->Attacks.begin(), w->Attacks.end(), [&](const auto& a) {
        return kit.ammoType.empty() || a.AmmoType == kit.ammoType;
    });
    if (matching != w->Attacks.end()) {
        matching->inventoryAmmo += float(kit.AddedValue);
        // Grenades are held, not loaded: the kit adds to what is in hand (the reserve count
        // never drops as grenades are thrown, so copying it would hand thrown ones back).
        if (matching->AttackType == TypeOfAttack::Grenade)
            matching->curAmmo += float(kit.AddedValue);
    }

    // One pick-up gave a copy of this kit to every matching weapon, and perhaps to the reserve
    // by way of a drop: using it spends every copy. A kit without an id is its own only copy.
    entry.WeaponAmmoKits.erase(entry.WeaponAmmoKits.begin() + shown);
    if (!kit.PickUpId.empty()) {
        for (auto& s : slots)
            for (auto& e : s.weaponSlotInGame) RemoveFirstWithId(e.WeaponAmmoKits, kit.PickUpId);
        RemoveFirstWithId(ReserveAmmo, kit.PickUpId);
    }
    currentAmmoKit = NextShownKit(shown, entry.WeaponAmmoKits.size());
    RedrawWheel({"ammo", "weapon"});
}

}  // namespace sortie
