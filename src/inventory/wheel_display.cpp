/*
 * Fills the inventory wheel's widgets from an inventory's state. ShowImage picks the part by name,
 * sending the slots to ShowWeapons and both kinds of kit to ShowKits, and these write through
 * small helpers that accept a missing widget. A call redraws its whole part once; nothing here
 * watches the inventory for later changes. The inventory is mostly read, but a kit index that has
 * fallen out of range and the ids of weapons reported for a missing picture are written back to
 * it.
 */
#include "src/inventory/wheel_display.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/game/ui_manager.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::inventory {
namespace {

using WeaponsHelper::TypeOfAttack;

constexpr Vec4 kOpaque{1, 1, 1, 1};
constexpr Vec4 kTransparent{1, 1, 1, 0};

// A whole number as shown: rounded, and never "-0" (flame ammunition can dip below 0).
std::string Whole(float value) {
    // lround gives an integer, with halves going away from zero: 11.5 shows as "12" and -0.3 as
    // "0".
    const long n = std::lround(value);
    return std::to_string(n == 0 ? 0L : n);
}

// Hides through the colour's alpha and leaves the object's active state alone. A hidden image
// keeps its previous texture, because `texture` is ignored when `shown` is false.
void SetImage(ui::RawImage* image, const std::shared_ptr<ui::Texture>& texture, bool shown) {
    if (!image) return;
    if (shown) image->texture = texture;
    image->color = shown ? kOpaque : kTransparent;
}

void SetText(ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

void ShowText(ui::Text* text, bool on) {
    if (text) text->gameObject().SetActive(on);
}

void Interactable(ui::Button* b, bool on) {
    if (b) b->interactable = on;
}

// Null covers both an empty weapon reference and an object without a controller, so callers need a
// single check.
const WeaponController* ControllerOf(const CharacterHelper::Weapon& entry) {
    const GameObject* weapon = entry.weapon.get();
    return weapon ? weapon->GetComponent<WeaponController>() : nullptr;
}

void ShowWeapons(UIHelper::CharacterUI& ui, InventoryManager& inventory) {
    UIHelper::Inventory& wheel = ui.Inventory;
    // Stays null when the inventory has no controller; the slots are still drawn in that case.
    UIManager* manager = inventory.Controller ? inventory.Controller->UIManager.As<UIManager>().get()
                                              : nullptr;
    for (int i = 0; i < InventoryManager::kSlots; ++i) {
        const auto& slot = inventory.slots[size_t(i)];
        ui::Button* button = wheel.WeaponsButtons[size_t(i)].get();
        ui::RawImage* image = wheel.WeaponImagePlaceholder[size_t(i)].get();
        ui::Text* text = wheel.WeaponAmmoText[size_t(i)].get();
        const int index = slot.currentWeaponInSlot;
        // The index is checked as well as the list, since it may not match a list that has
        // changed. Such a slot is drawn as empty: not clickable, in its normal colour, with no
        // picture or text.
        if (slot.weaponSlotInGame.empty() || index < 0 || index >= int(slot.weaponSlotInGame.size())) {
            Interactable(button, false);
            Helper::ChangeButtonColor(manager, i, "norm");
            SetImage(image, nullptr, false);
            ShowText(text, false);
            continue;
        }
        Interactable(button, true);
        const CharacterHelper::Weapon& entry = slot.weaponSlotInGame[size_t(index)];
        // Fists are tested before the controller lookup, so this entry needs no weapon object. The
        // text object stays active but holds one space, which leaves the ammunition blank.
        if (entry.fistAttack) {
            SetImage(image, inventory.FistIcon, true);
            ShowText(text, true);
            SetText(text, " ");
            continue;
        }
        const WeaponController* w = ControllerOf(entry);
        const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
        // Without a controller or a current attack there is nothing to draw, yet the button stays
        // clickable because the slot does hold an entry.
        if (!w || !a) {
            SetImage(image, nullptr, false);
            ShowText(text, false);
            continue;
        }
        if (w->WeaponImage) {
            SetImage(image, w->WeaponImage, true);
        } else {
            SetImage(image, nullptr, false);
            // The ids are kept in the inventory so that the warning appears once per weapon
            // object, not at each redraw.
            auto& reported = inventory.reportedMissingImages;
            const uint64_t id = w->gameObject().instanceId();
            if (std::find(reported.begin(), reported.end(), id) == reported.end()) {
                reported.push_back(id);
                Log::Warning("(Inventory) <color=yellow>Missing component</color> [WeaponImage] "
                             "of the weapon \"" + w->gameObject().name() + "\" in slot " +
                                 std::to_string(i + 1) + ": its wheel slot shows no picture.",
                             w);
            }
        }
        ShowText(text, true);
        SetText(text, AmmoText(*a, w->gameObject().name()));
    }
}

// The kit part of the wheel: its button and arrows, count, value and picture.
struct KitWidgets {
    // ShowImage fills these by position, so the order of the members must match its two braced
    // lists. Any pointer may be null.
    ui::Button *button, *up, *down;
    ui::Text *count, *value;
    ui::RawImage* image;
};

// `shown` refers to the inventory's own index, so a correction made here lasts beyond the redraw.
void ShowKits(const KitWidgets& k, const std::vector<CharacterHelper::Kit>* kits, int& shown) {
    // A null list means that kits do not apply, as with a melee weapon, and is drawn just like an
    // empty one.
    const bool any = kits && !kits->empty();
    for (ui::Button* b : {k.button, k.up, k.down}) Interactable(b, any);
    if (!any) {
        SetText(k.count, "0");
        ShowText(k.value, false);
        SetImage(k.image, nullptr, false);
        return;
    }
    // The index can be stale after kits are used up or the weapon changes. With 2 kits left and
    // `shown` at 2, it goes back to 0 and the count reads "1/2".
    if (shown < 0 || shown >= int(kits->size())) shown = 0;
    const CharacterHelper::Kit& kit = (*kits)[size_t(shown)];
    SetText(k.count, IndexOfCount(shown, kits->size()));
    ShowText(k.value, true);
    SetText(k.value, "+ " + std::to_string(kit.AddedValue));
    SetImage(k.image, kit.Image, true);
}

}  // namespace

// Checks no range: index 0 of 0 would read "1/0", which is why ShowKits writes a plain "0" for an
// empty list.
std::string IndexOfCount(int index, size_t count) {
    return std::to_string(index + 1) + "/" + std::to_string(count);
}

// The name is used for melee only; ShowWeapons passes the weapon object's name.
std::string AmmoText(const WeaponsHelper::Attack& a, const std::string& meleeName) {
    if (a.AttackType == TypeOfAttack::Melee) return meleeName;
    if (a.AttackType == TypeOfAttack::Grenade) return Whole(a.curAmmo);
    return Whole(a.curAmmo) + "/" + Whole(a.inventoryAmmo);
}

void ShowImage(UIHelper::CharacterUI& ui, const std::string& type, InventoryManager& inventory) {
    UIHelper::Inventory& wheel = ui.Inventory;
    if (type == "weapon") {
        ShowWeapons(ui, inventory);
    } else if (type == "health") {
        ShowKits({wheel.HealthButton.get(), wheel.UpHealthButton.get(), wheel.DownHealthButton.get(),
                  wheel.HealthKitsCount.get(), wheel.CurrentHealthValue.get(), wheel.HealthImage.get()},
                 &inventory.HealthKits, inventory.currentHealthKit);
    } else if (type == "ammo") {
        // Ammunition kits belong to the current weapon entry, unlike health kits, which the
        // inventory holds itself. The chain of checks lets a missing entry, controller or attack
        // end as a null `a`.
        const CharacterHelper::Weapon* entry = inventory.CurrentEntry();
        const WeaponController* w = entry ? ControllerOf(*entry) : nullptr;
        const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
        // True only when `a` was found, which requires a non-null `entry`; that is what allows
        // `entry` to be dereferenced in the call below.
        const bool usesKits = a && a->AttackType != TypeOfAttack::Melee;
        ShowKits({wheel.AmmoButton.get(), wheel.UpAmmoButton.get(), wheel.DownAmmoButton.get(),
                  wheel.AmmoKitsCount.get(), wheel.CurrentAmmoValue.get(), wheel.AmmoImage.get()},
                 usesKits ? &entry->WeaponAmmoKits : nullptr, inventory.currentAmmoKit);
    } else {
        Log::Warning("(Inventory) ShowImage: unknown part \"" + type +
                         "\" (use \"weapon\", \"health\" or \"ammo\").",
                     &inventory);
    }
}

}  // namespace sortie::inventory
