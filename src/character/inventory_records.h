#pragma once
// The inventory's run-time records: a slot of weapons, one weapon entry, a health or
// ammunition kit. The inventory owns every instance.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"

namespace sortie::CharacterHelper {

struct Kit {
    int AddedValue = 0;  // health points or rounds added
    std::shared_ptr<ui::Texture> Image;
    std::string PickUpId;
    std::string ammoType;

    template <class V>
    void Visit(V& v) {
        v("AddedValue", AddedValue);
        v("Image", Image);
        v("PickUpId", PickUpId);
        v("ammoType", ammoType);
    }
};

struct Weapon {
    Ref<GameObject> weapon;   // the instantiated weapon; null for bare hands
    bool fistAttack = false;  // this entry is the bare-hands attack
    std::vector<Kit> WeaponAmmoKits;

    template <class V>
    void Visit(V& v) {
        v("weapon", weapon);
        v("fistAttack", fistAttack);
        v("WeaponAmmoKits", WeaponAmmoKits);
    }
};

// The authored list of a slot (weaponSlotInInspector, entries of the weapons' records) joins
// this record with the weapons subsystem; the run-time part is here.
struct InventorySlot {
    int currentWeaponInSlot = 0;
    std::vector<Weapon> weaponSlotInGame;

    template <class V>
    void Visit(V& v) {
        v("currentWeaponInSlot", currentWeaponInSlot);
        v("weaponSlotInGame", weaponSlotInGame);
    }
};

}  // namespace sortie::CharacterHelper
