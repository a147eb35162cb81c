// The inventory wheel: opening and closing it, the pending selection, and stepping the values
// it shows.
#include "engine/core/log.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/game/onscreen_controls.h"
#include "src/game/ui_manager.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/wheel_display.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

constexpr int kWheelControl = 10;           // the on-screen control that opens the wheel
constexpr float kLoweringSeconds = 0.5f;    // a lowered weapon's switch waits this long

UIManager* UiOf(const sortie::Controller* c) {
    return c ? c->UIManager.As<UIManager>().get() : nullptr;
}

CameraController* RigOf(const sortie::Controller* c) {
    return c ? c->CameraController.As<CameraController>().get() : nullptr;
}

// A grenade weapon whose grenades are used up.
bool EmptyGrenade(const CharacterHelper::Weapon* entry) {
    const GameObject* weapon = entry ? entry->weapon.get() : nullptr;
    const auto* w = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    return a && a->AttackType == TypeOfAttack::Grenade && a->curAmmo <= 0;
}

// Steps `index` by `delta` inside 0..count-1, wrapping; 0 for an empty list.
int Wrap(int index, int delta, size_t count) {
    if (count == 0) return 0;
    const int n = int(count);
    return (((index + delta) % n) + n) % n;
}

}  // namespace

void InventoryManager::RedrawWheel(std::initializer_list<const char*> parts) {
    UIManager* ui = UiOf(Controller.get());
    if (!ui) return;
    for (const char* part : parts) inventory::ShowImage(ui->CharacterUI, part, *this);
}

bool InventoryManager::WheelOpen() const {
    const UIManager* ui = UiOf(Controller.get());
    const GameObject* wheel = ui ? ui->CharacterUI.Inventory.MainObject.get() : nullptr;
    return wheel && wheel->activeSelf();
}

void InventoryManager::ActivateInventory() {
    sortie::Controller* c = Controller.get();
    UIManager* ui = UiOf(c);
    if (!c || !ui || !ui->CharacterUI.Inventory.MainObject) return;
    // No wheel while a scope is up, a reload runs or the weapon is still being taken out.
    if (const sortie::WeaponController* w = HeldWeapon()) {
        if ((w->useAimTexture && w->isAimEnabled) || w->isReloadEnabled ||
            w->reloadVoidHasBeenActivated || !hasWeaponTaken)
            return;
    }
    if (c->isPause || WheelOpen() || c->AdjustmentScene) return;
    // A switch still waiting from the last close is applied before a new choice begins.
    if (wheelSwitchRoutine_) {
        StopRoutine(wheelSwitchRoutine_);
        wheelSwitchRoutine_ = 0;
        SwitchNewWeapon(true);
    }

    // The selection to fall back on, and the on-screen controls as they were.
    currentSlot = WrapSlot(currentSlot);
    previousSlot = currentSlot;
    previousWeaponInSlot = slots[size_t(currentSlot)].currentWeaponInSlot;
    const bool touch = UsesOnScreenControls(c->projectSettings.get());
    if (touch)
        for (int i = 0; i < kOnScreenButtonSlots; ++i)
            ui->buttonsWereActive[size_t(i)] = ui->uiButtons[size_t(i)] && ui->uiButtons[size_t(i)]->activeSelf();

    // The wheel opens on the current slot, highlighted unless it holds an empty grenade.
    CheckInventoryButtons();
    DeselectAllSlots(currentSlot);
    if (!EmptyGrenade(CurrentEntry())) Helper::ChangeButtonColor(ui, currentSlot, "high");

    // The wheel shows, and the camera stops following the look input while it is open.
    RedrawWheel({"weapon", "health", "ammo"});
    ui->CharacterUI.Inventory.MainObject->SetActive(true);
    c->hasMoveButtonPressed = false;
    if (CameraController* rig = RigOf(c)) rig->cameraPause = true;

    // Only the wheel's own control stays on screen.
    if (touch)
        for (int i = 0; i < kOnScreenButtonSlots; ++i)
            if (GameObject* control = ui->uiButtons[size_t(i)].get(); control && i != kWheelControl)
                control->SetActive(false);

    closeInventory = false;
}

void InventoryManager::DeactivateInventory() {
    sortie::Controller* c = Controller.get();
    UIManager* ui = UiOf(c);
    GameObject* wheelRoot = ui ? ui->CharacterUI.Inventory.MainObject.get() : nullptr;
    if (!wheelRoot) return;
    const bool wasOpen = wheelRoot->activeSelf();
    UIHelper::Inventory& wheel = ui->CharacterUI.Inventory;
    wheelRoot->SetActive(false);
    if (CameraController* rig = RigOf(c)) rig->cameraPause = false;

    // An empty grenade weapon cannot be held: the selection the wheel opened with stays,
    // and nothing chosen before it in this opening is applied either.
    if (wasOpen && EmptyGrenade(CurrentEntry())) {
        Helper::ChangeButtonColor(ui, previousSlot, "high");
        Helper::ChangeButtonColor(ui, currentSlot, "norm");
        currentSlot = WrapSlot(previousSlot);
        slots[size_t(currentSlot)].currentWeaponInSlot = previousWeaponInSlot;
        hasWeaponChanged = false;
        hideAllWeapons = false;
    } else {
        Helper::ChangeButtonColor(ui, currentSlot, "high");
    }

    // The kit buttons go back to their normal look and the on-screen controls return as
    // they were when the wheel opened.
    constexpr size_t kHealth = UIHelper::kWeaponSlots, kAmmo = UIHelper::kWeaponSlots + 1;
    Helper::ChangeColor(wheel.AmmoButton.get(), wheel.normButtonsColors[kAmmo],
                        wheel.normButtonsSprites[kAmmo]);
    Helper::ChangeColor(wheel.HealthButton.get(), wheel.normButtonsColors[kHealth],
                        wheel.normButtonsSprites[kHealth]);
    if (wasOpen && c && UsesOnScreenControls(c->projectSettings.get()))
        for (int i = 0; i < kOnScreenButtonSlots; ++i)
            if (GameObject* control = ui->uiButtons[size_t(i)].get())
                control->SetActive(ui->buttonsWereActive[size_t(i)]);

    // The choice is applied: at once, or after the held weapon is lowered (0.5 s) or has
    // finished a reload that started while the wheel was open (a switch would cut it off).
    if (!hasWeaponChanged && !hideAllWeapons) return;
    sortie::WeaponController* w = HeldWeapon();
    if (w && w->isAimEnabled) {
        w->Aim(true, false, false);
        wheelSwitchRoutine_ = StartRoutine(SwitchWhenHandsFree(kLoweringSeconds));
    } else if (w && (w->isReloadEnabled || w->reloadVoidHasBeenActivated)) {
        wheelSwitchRoutine_ = StartRoutine(SwitchWhenHandsFree(0));
    } else {
        SwitchNewWeapon(true);
    }
}

Routine InventoryManager::SwitchWhenHandsFree(float loweringSeconds) {
    if (loweringSeconds > 0) co_await Wait(loweringSeconds);
    co_await WaitWhile([this] {
        const sortie::WeaponController* w = HeldWeapon();
        return w && (w->isReloadEnabled || w->reloadVoidHasBeenActivated);
    });
    wheelSwitchRoutine_ = 0;
    SwitchNewWeapon(true);
}

void InventoryManager::SelectWeaponInInventory(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    auto& here = slots[size_t(slot)];
    if (here.weaponSlotInGame.empty()) return;
    if (here.currentWeaponInSlot < 0 || here.currentWeaponInSlot >= int(here.weaponSlotInGame.size()))
        here.currentWeaponInSlot = 0;
    const CharacterHelper::Weapon& e = here.weaponSlotInGame[size_t(here.currentWeaponInSlot)];
    if (e.fistAttack) {
        hideAllWeapons = true;
        hasWeaponChanged = false;
    } else if (EmptyGrenade(&e)) {
        hasWeaponChanged = false;
    } else {
        GameObject* chosen = e.weapon.get();
        if (chosen) weaponId = int(chosen->instanceId());
        hideAllWeapons = false;
        hasWeaponChanged = true;
        if (currentWeapon && hasAnyWeapon)
            hasWeaponChanged = currentWeapon.get() != chosen && chosen != nullptr;
    }
    UIManager* ui = UiOf(Controller.get());
    if (!gamepadInput && slot != currentSlot) Helper::ChangeButtonColor(ui, currentSlot, "norm");
    currentSlot = slot;
    Helper::ChangeButtonColor(ui, slot, "high");
}

void InventoryManager::DeselectAllSlots(int curSlot) {
    UIManager* ui = UiOf(Controller.get());
    for (int i = 0; i < kSlots; ++i)
        if (i != curSlot) Helper::ChangeButtonColor(ui, i, "norm");
}

void InventoryManager::UpInventoryValue(const std::string& type) {
    StepInventoryValue(type, 1);
}

void InventoryManager::DownInventoryValue(const std::string& type) {
    StepInventoryValue(type, -1);
}

void InventoryManager::StepInventoryValue(const std::string& type, int delta) {
    UIManager* ui = UiOf(Controller.get());
    if (type == "weapon") {
        auto& here = slots[size_t(WrapSlot(currentSlot))];
        here.currentWeaponInSlot = Wrap(here.currentWeaponInSlot, delta, here.weaponSlotInGame.size());
        if (ui) inventory::ShowImage(ui->CharacterUI, "weapon", *this);
        SelectWeaponInInventory(currentSlot);
    } else if (type == "health") {
        currentHealthKit = Wrap(currentHealthKit, delta, HealthKits.size());
        if (ui) inventory::ShowImage(ui->CharacterUI, "health", *this);
    } else if (type == "ammo") {
        const CharacterHelper::Weapon* entry = CurrentEntry();
        currentAmmoKit = Wrap(currentAmmoKit, delta, entry ? entry->WeaponAmmoKits.size() : 0);
        if (ui) inventory::ShowImage(ui->CharacterUI, "ammo", *this);
    } else {
        Log::Warning("(Inventory) unknown wheel value \"" + type +
                         "\" (use \"weapon\", \"health\" or \"ammo\").",
                     this);
    }
}

}  // namespace sortie
