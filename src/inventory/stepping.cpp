// Stepping through the slots and applying a selection.
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/game/ui_manager.h"
#include "src/character/character_animator.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/slot_search.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {

const CharacterHelper::Weapon* InventoryManager::CurrentEntry() const {
    if (currentSlot < 0 || currentSlot >= kSlots) return nullptr;
    const auto& slot = slots[size_t(currentSlot)];
    const int i = slot.currentWeaponInSlot;
    if (i < 0 || i >= int(slot.weaponSlotInGame.size())) return nullptr;
    return &slot.weaponSlotInGame[size_t(i)];
}

sortie::WeaponController* InventoryManager::HeldWeapon() const {
    return WeaponController.As<sortie::WeaponController>().get();
}

HeldWeaponLink* InventoryManager::HeldWeaponForDamage() const {
    sortie::WeaponController* weapon = HeldWeapon();
    return weapon ? weapon->Damage() : nullptr;
}

void InventoryManager::FindWeapon(bool plus, bool sendToNetwork) {
    currentSlot = WrapSlot(currentSlot);
    auto& here = slots[size_t(currentSlot)];

    // Within the current slot when it holds several entries.
    if (here.weaponSlotInGame.size() > 1) {
        const int from = here.currentWeaponInSlot + (plus ? 1 : -1);
        const int found = CharacterHelper::FindWeapon(slots, currentSlot, from, plus);
        if (found != -1) {
            here.currentWeaponInSlot = found;
            if (here.weaponSlotInGame[size_t(found)].fistAttack)
                HandsOnly(true);
            else
                Switch(currentSlot, false, true);
            return;
        }
    }

    // Across the slots, at most eight steps: forward the search starts at each slot's
    // first entry, backward at its last; the current slot itself comes last.
    Helper::ChangeButtonColor(Controller ? Controller->UIManager.As<UIManager>().get() : nullptr,
                              currentSlot, "norm");
    hasAnyWeapon = false;
    here.currentWeaponInSlot = 0;
    int slot = currentSlot;
    for (int step = 0; step < kSlots; ++step) {
        slot = WrapSlot(slot + (plus ? 1 : -1));
        const auto& entries = slots[size_t(slot)].weaponSlotInGame;
        if (entries.empty()) continue;
        const int from = plus ? 0 : int(entries.size()) - 1;
        const int found = CharacterHelper::FindWeapon(slots, slot, from, plus);
        if (found == -1) continue;
        currentSlot = slot;
        slots[size_t(slot)].currentWeaponInSlot = found;
        if (entries[size_t(found)].fistAttack) {
            hideAllWeapons = true;
            SwitchNewWeapon(sendToNetwork);
            hasAnyWeapon = false;
            return;
        }
        // A weapon entry other than the one held becomes current; the held one is passed (a
        // weapon put away is held no more).
        const GameObject* held = currentWeapon.get();
        if (held && !held->activeInHierarchy()) held = nullptr;
        if (entries[size_t(found)].weapon.get() != held) {
            Switch(currentSlot, false, true);
            hasAnyWeapon = WeaponController.get() != nullptr;
            return;
        }
    }

    // Nothing usable but what is held (or nothing at all): the weapon is put away and the
    // hands are empty, so a lone weapon without bare hands steps to hands only.
    if (auto* ui = Controller ? Controller->UIManager.As<UIManager>().get() : nullptr)
        if (ui::Text* ammo = ui->CharacterUI.WeaponAmmo.get()) ammo->gameObject().SetActive(false);
    hideAllWeapons = true;
    SwitchNewWeapon(sendToNetwork);
}

bool InventoryManager::CanStepWeapons() const {
    const sortie::Controller* c = Controller.get();
    if (!c || c->AdjustmentScene || c->isPause) return false;
    // The wait for the take animation concerns a weapon being taken; bare hands take none.
    if (const auto* w = HeldWeapon()) {
        if (w->isReloadEnabled || !hasWeaponTaken) return false;
    }
    return !character_anim::AnimBool(c, "Attack");
}

void InventoryManager::WeaponUp() {
    if (!CanStepWeapons()) return;
    FindWeapon(true, true);
    MarkSlotInWheel();
}

void InventoryManager::WeaponDown() {
    if (!CanStepWeapons()) return;
    FindWeapon(false, true);
    MarkSlotInWheel();
}

void InventoryManager::MarkSlotInWheel() {
    UIManager* ui = Controller ? Controller->UIManager.As<UIManager>().get() : nullptr;
    if (!ui) return;
    DeselectAllSlots(currentSlot);
    Helper::ChangeButtonColor(ui, currentSlot, "high");
    RedrawWheel({"weapon"});
}

void InventoryManager::SwitchNewWeapon(bool sendToNetwork) {
    if (hasWeaponChanged) {
        Switch(currentSlot, false, sendToNetwork);
        hasWeaponChanged = false;
    } else if (hideAllWeapons) {
        HandsOnly(sendToNetwork);
    }
}

}  // namespace sortie
