// The weapon input of the local character: next/previous by key, gamepad button or mouse
// wheel, the drop key, and the on-screen aim, drop, previous/next, attack and wheel controls.
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "src/character/controller.h"
#include "src/game/action_polling.h"
#include "src/game/ui_manager.h"
#include "src/inventory/active_inventory.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

// On-screen control slots the inventory answers.
constexpr int kAimControl = 0;
constexpr int kDropWeaponControl = 4;
constexpr int kAttackControl = 5;
constexpr int kWheelControl = 10;
constexpr int kPreviousWeaponControl = 13;
constexpr int kNextWeaponControl = 14;

// Replaces the click listeners of control `slot` with `action` on the active inventory.
void Wire(UIManager& ui, int slot, void (*action)(InventoryManager&)) {
    GameObject* control = ui.uiButtons[size_t(slot)].get();
    auto* button = control ? control->GetComponent<ui::Button>() : nullptr;
    if (!button) return;
    World* world = &control->world();  // the controls live in this world, so it outlives them
    const Component* owner = &ui;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([world, owner, action] {
        if (InventoryManager* inventory = ActiveInventoryOf(*world, owner)) action(*inventory);
    });
}

// Replaces the finger-down and finger-up listeners of control `slot` (a hold control) with
// `held(true)` and `held(false)` on the active inventory.
void WireHold(UIManager& ui, int slot, void (*held)(InventoryManager&, bool)) {
    GameObject* control = ui.uiButtons[size_t(slot)].get();
    if (!control) return;
    auto* trigger = control->GetComponent<ui::EventTrigger>();
    if (!trigger) trigger = control->AddComponent<ui::EventTrigger>();
    std::erase_if(trigger->triggers, [](const ui::EventTrigger::Entry& e) {
        return e.eventID == ui::EventTriggerType::PointerDown ||
               e.eventID == ui::EventTriggerType::PointerUp;
    });
    World* world = &control->world();
    const Component* owner = &ui;
    for (bool down : {true, false})
        trigger->AddListener(
            down ? ui::EventTriggerType::PointerDown : ui::EventTriggerType::PointerUp,
            [world, owner, held, down](ui::PointerEventData&) {
                if (InventoryManager* inventory = ActiveInventoryOf(*world, owner))
                    held(*inventory, down);
            });
}

}  // namespace

void InventoryManager::PollWeaponInput() {
    sortie::Controller* c = Controller.get();
    if (!c || !c->projectSettings || weapons::CameraPaused(c)) return;
    const game::ProjectSettings& s = *c->projectSettings;
    if (s.mobileDebug) return;  // the on-screen controls stand in for keys and wheel
    const game::BindingView b = c->Bindings();
    if (game::ActionPressed(s, b, game::Actions::DropWeapon)) {
        DropWeapon(true);
        return;
    }
    if (game::ActionPressed(s, b, game::Actions::NextWeapon)) {
        WeaponUp();
        return;
    }
    if (game::ActionPressed(s, b, game::Actions::PreviousWeapon)) {
        WeaponDown();
        return;
    }
    // The mouse wheel, under the same switch as the keys: turned away from the player (up)
    // the previous weapon, toward the player (down) the next.
    if (!s.ButtonsActivityStatuses[size_t(game::Actions::NextWeapon.status)]) return;
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel > 0)
        WeaponDown();
    else if (wheel < 0)
        WeaponUp();
}

void InventoryManager::WireOnScreenControls() {
    sortie::Controller* c = Controller.get();
    auto* ui = c ? c->UIManager.As<UIManager>().get() : nullptr;
    if (!ui || !ui->UIButtonsMainObject) return;
    Wire(*ui, kAimControl, [](InventoryManager& inventory) { inventory.UIAim(); });
    Wire(*ui, kDropWeaponControl, [](InventoryManager& inventory) { inventory.DropWeapon(true); });
    Wire(*ui, kPreviousWeaponControl, [](InventoryManager& inventory) { inventory.WeaponDown(); });
    Wire(*ui, kNextWeaponControl, [](InventoryManager& inventory) { inventory.WeaponUp(); });
    WireHold(*ui, kAttackControl, [](InventoryManager& inventory, bool down) {
        if (down)
            inventory.UIAttack();
        else
            inventory.UIEndAttack();
    });
    if (pressInventoryButton)
        WireHold(*ui, kWheelControl, [](InventoryManager& inventory, bool down) {
            if (down)
                inventory.UIActivateInventory();
            else
                inventory.UIDeactivateInventory();
        });
    else
        Wire(*ui, kWheelControl, [](InventoryManager& inventory) { inventory.UIInventory(); });
}

}  // namespace sortie
