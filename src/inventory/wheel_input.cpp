// The wheel's input: the wheel key or on-screen control that opens and closes it, and, while
// it is open, the gamepad stick that points at a slot, the in-slot axis and the kit buttons.
#include <cmath>

#include "engine/input/input.h"
#include "src/character/controller.h"
#include "src/game/action_polling.h"
#include "src/game/helper.h"
#include "src/game/onscreen_controls.h"
#include "src/game/ui_manager.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/wheel_display.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

constexpr float kStickDeadZone = 0.1f;
constexpr float kSlotTolerance = 0.4f;  // per component, around a slot's direction

// The direction of each slot on the wheel, screen up positive (our sticks read +1 up), in the
// order they are tried.
struct SlotDirection {
    int slot;
    Vec2 direction;
};
constexpr SlotDirection kSlotDirections[] = {
    {1, {0, 1}},           {2, {0.707f, 0.707f}},   {3, {1, 0}},  {4, {0.707f, -0.707f}},
    {5, {0, -1}},          {6, {-0.707f, -0.707f}}, {7, {-1, 0}}, {0, {-0.707f, 0.707f}},
};

float Axis(const sortie::Controller& c, int slot) {
    const std::string& name = c._gamepadAxes[size_t(slot)];
    return name.empty() ? 0 : Input::GetAxisRaw(name);
}

void Show(const Ref<ui::Button>& b, bool on) {
    if (b) b->gameObject().SetActive(on);
}

}  // namespace

int WheelSlotAt(Vec2 stick) {
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (length <= 0 || !std::isfinite(length)) return -1;
    const Vec2 v = stick / length;
    for (const SlotDirection& d : kSlotDirections)
        if (std::fabs(v.x - d.direction.x) <= kSlotTolerance &&
            std::fabs(v.y - d.direction.y) <= kSlotTolerance)
            return d.slot;
    return -1;
}

void InventoryManager::WheelStep() {
    sortie::Controller* c = Controller.get();
    auto* ui = c ? c->UIManager.As<UIManager>().get() : nullptr;
    if (!c || !ui || !ui->CharacterUI.Inventory.MainObject || !c->projectSettings) return;
    const game::ProjectSettings& s = *c->projectSettings;
    if (UsesOnScreenControls(c->projectSettings.get())) {
        // The toggle mode's click comes through UIInventory.
        if (pressInventoryButton) {
            if (pressedUIInventoryButton) {
                ActivateInventory();
            } else if (!closeInventory) {
                DeactivateInventory();
                closeInventory = true;
            }
        }
    } else {
        const game::BindingView b = c->Bindings();
        if (pressInventoryButton) {
            if (game::ActionHeld(s, b, game::Actions::InventoryWheel)) {
                ActivateInventory();
            } else if (!closeInventory) {
                DeactivateInventory();
                closeInventory = true;
            }
        } else if (game::ActionPressed(s, b, game::Actions::InventoryWheel)) {
            if (WheelOpen()) {
                DeactivateInventory();
                closeInventory = true;
            } else {
                ActivateInventory();
            }
        }
    }
    if (WheelOpen() && !c->AdjustmentScene) CheckInventoryButtons();
}

void InventoryManager::CheckInventoryButtons() {
    sortie::Controller* c = Controller.get();
    auto* ui = c ? c->UIManager.As<UIManager>().get() : nullptr;
    if (!c || !ui) return;
    UIHelper::Inventory& wheel = ui->CharacterUI.Inventory;

    // A stick pushed past the dead zone points at a slot; the in-slot axis steps through the
    // slot's entries once per push; the kit bindings use a kit.
    const bool cameraStick =
        c->projectSettings && c->projectSettings->_Stick == game::ProjectSettings::Stick::CameraStick;
    const Vec2 stick{Axis(*c, cameraStick ? 2 : 0), Axis(*c, cameraStick ? 3 : 1)};
    gamepadInput = std::fabs(stick.x) > kStickDeadZone || std::fabs(stick.y) > kStickDeadZone;
    if (gamepadInput) {
        const int slot = WheelSlotAt(stick);
        if (slot >= 0 && !slots[size_t(slot)].weaponSlotInGame.empty()) {
            SelectWeaponInInventory(slot);
            DeselectAllSlots(slot);
            Helper::ChangeButtonColor(ui, slot, "high");
        }
    }
    const float inSlot = Axis(*c, game::AxisSlots::SwitchInSlot);
    if (std::fabs(inSlot) <= kStickDeadZone) {
        inSlotAxisArmed_ = true;
    } else if (inSlotAxisArmed_ && std::fabs(std::fabs(inSlot) - 1) <= kStickDeadZone) {
        inSlotAxisArmed_ = false;
        if (inSlot < 0)
            DownInventoryValue("weapon");
        else
            UpInventoryValue("weapon");
    }
    if (c->projectSettings) {
        const game::BindingView b = c->Bindings();
        if (game::ActionPressed(*c->projectSettings, b, game::Actions::UseHealthKit))
            UseKit("health");
        const CharacterHelper::Weapon* entry = CurrentEntry();
        if (game::ActionPressed(*c->projectSettings, b, game::Actions::UseAmmoKit) && entry &&
            !entry->WeaponAmmoKits.empty())
            UseKit("ammo");
    }

    // The kit arrows show only with two or more kits to step through, and not for the
    // gamepad, which steps with its own axis.
    const bool severalHealthKits = HealthKits.size() >= 2 && !gamepadInput;
    Show(wheel.UpHealthButton, severalHealthKits);
    Show(wheel.DownHealthButton, severalHealthKits);
    const auto& here = slots[size_t(WrapSlot(currentSlot))];
    const CharacterHelper::Weapon* entry = CurrentEntry();
    const bool severalAmmoKits = !here.weaponSlotInGame.empty() && !gamepadInput && entry &&
                                 entry->WeaponAmmoKits.size() >= 2;
    Show(wheel.UpAmmoButton, severalAmmoKits);
    Show(wheel.DownAmmoButton, severalAmmoKits);

    // The entry arrows and the count show for a slot holding two or more weapons.
    const bool severalEntries = here.weaponSlotInGame.size() >= 2;
    Show(wheel.UpWeaponButton, severalEntries);
    Show(wheel.DownWeaponButton, severalEntries);
    if (ui::Text* count = wheel.WeaponsCount.get()) {
        count->gameObject().SetActive(severalEntries);
        count->SetText(inventory::IndexOfCount(here.currentWeaponInSlot, here.weaponSlotInGame.size()));
    }
}

void InventoryManager::UIInventory() {
    if (WheelOpen()) {
        DeactivateInventory();
        closeInventory = true;
    } else {
        ActivateInventory();
    }
}

void InventoryManager::UIActivateInventory() {
    pressedUIInventoryButton = true;
}

void InventoryManager::UIDeactivateInventory() {
    pressedUIInventoryButton = false;
}

void InventoryManager::UIAttack() {
    UIButtonAttack = true;
    if (sortie::WeaponController* w = HeldWeapon()) w->uiButtonAttack = true;
}

void InventoryManager::UIEndAttack() {
    UIButtonAttack = false;
    if (sortie::WeaponController* w = HeldWeapon()) w->uiButtonAttack = false;
}

}  // namespace sortie
