#pragma once
// The inventory's records: a slot of weapons with its authored and run-time entries, one
// weapon entry, a health or ammunition kit. The inventory owns every instance.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/sprite.h"

namespace sortie::WeaponsHelper {

// An authored inventory entry: a weapon template, or the bare hands.
struct WeaponSlotInInventory {
    std::shared_ptr<Prefab> weapon;  // the weapon template; none for bare hands
    bool fistAttack = false;         // the entry is the bare-hands attack

    template <class V>
    void Visit(V& v) {
        v("weapon", weapon);
        v("fistAttack", fistAttack);
    }
};

}  // namespace sortie::WeaponsHelper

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

// One weapon slot: what is authored for it and what it holds at run time, filled from the
// authored list when the inventory becomes active.
struct InventorySlot {
    int currentWeaponInSlot = 0;  // index into weaponSlotInGame
    // A new slot holds one empty descriptor (neither a template nor bare hands).
    std::vector<WeaponsHelper::WeaponSlotInInventory> weaponSlotInInspector =
        std::vector<WeaponsHelper::WeaponSlotInInventory>(1);
    std::vector<Weapon> weaponSlotInGame;

    template <class V>
    void Visit(V& v) {
        v("currentWeaponInSlot", currentWeaponInSlot);
        v("weaponSlotInInspector", weaponSlotInInspector);
        v("weaponSlotInGame", weaponSlotInGame);
    }
};

}  // namespace sortie::CharacterHelper
