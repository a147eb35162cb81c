// The local character's per-frame step: the wheel, the weapon input and panel, the flash fade,
// and with bare hands the punch and the aim that zooms the camera; then the punch timer.
#include "engine/input/input.h"
#include "src/character/controller.h"
#include "src/game/action_polling.h"
#include "src/game/binding_slots.h"
#include "src/game/helper.h"
#include "src/weapons/aim_gate.h"
#include "src/character/character_animator.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

bool AimEnabled(const sortie::Controller& c) {
    const int status = game::Actions::Aim.status;
    return c.projectSettings && c.projectSettings->ButtonsActivityStatuses[size_t(status)];
}

// The attack key, button or axis went down this frame.
bool AttackPressed(sortie::Controller& c) {
    return c.projectSettings &&
           game::ActionPressed(*c.projectSettings, c.Bindings(), game::Actions::Attack);
}

// The aim's keyboard key went down this frame.
bool AimKeyPressed(const sortie::Controller& c) {
    const KeyCode key = c._keyboardCodes[size_t(game::Actions::Aim.keyboard)];
    return key != KeyCode::None && Input::GetKeyDown(key);
}

// The aim's gamepad button, or its axis read as a button, is held.
bool AimGamepadHeld(sortie::Controller& c) {
    const size_t g = size_t(game::Actions::Aim.gamepad);
    const KeyCode button = c._gamepadCodes[g];
    if (button != KeyCode::None && Input::GetKey(button)) return true;
    return Helper::CheckGamepadAxisButton(int(g), c._gamepadButtonsAxes, c.hasAxisButtonPressed,
                                          "GetKey", c.projectSettings->AxisButtonValues[g]);
}

}  // namespace

void InventoryManager::Aim() {
    sortie::Controller* c = Controller.get();
    if (!c || !WeaponsHelper::CanAim(false, *c)) return;
    if (CameraRigLink* rig = c->CameraRig()) rig->ToggleAim();
}

void InventoryManager::UIAim() {
    if (BareHandsCurrent())
        Aim();
    else if (sortie::WeaponController* w = HeldWeapon())
        w->Aim(false, false, false);
}

void InventoryManager::EndAim() {
    sortie::WeaponController* w = HeldWeapon();
    if (w && w->isAimEnabled) {
        w->Aim(true, false, false);
        return;
    }
    sortie::Controller* c = Controller.get();
    CameraRigLink* rig = c ? c->CameraRig() : nullptr;
    if (!w && BareHandsCurrent() && rig && rig->Aiming()) rig->ToggleAim();
}

void InventoryManager::DisablePunchAttack() {
    sortie::Controller* c = Controller.get();
    character_anim::SetAnimBool(c, "Attack", false);
    character_anim::SetAnimBool(c, "Pause", false);
    character_anim::SetAnimBool(c, "MeleeAttack", false);
}

void InventoryManager::FrameStep(float dt) {
    sortie::Controller* c = Controller.get();
    // Remote copies follow their owner; only the local character runs this.
    if (!c || c->isMultiplayerCharacter) return;
    if (c->ActiveCharacter) CheckPickUp();

    // Input reaches only the character that takes it (a bystander of a level with several
    // characters does not aim its camera).
    if (c->ActiveCharacter) {
        WheelStep();
        if (!WheelOpen()) PollWeaponInput();
        WeaponDisplayStep();
    }
    FlashFadeStep(dt);
    if (c->ActiveCharacter && BareHandsCurrent()) {
        // The punch: the attack key going down, or the on-screen attack control held.
        if (AttackPressed(*c) || UIButtonAttack) Punch();

        // The aim: the key toggles the zoom; the gamepad holds it.
        const bool mobileDebug = c->projectSettings && c->projectSettings->mobileDebug;
        if (!mobileDebug && AimEnabled(*c)) {
            CameraRigLink* rig = c->CameraRig();
            if (AimKeyPressed(*c)) {
                Aim();
                activeAimByGamepadButton = false;
            }
            if (AimGamepadHeld(*c)) {
                if (rig && !rig->Aiming()) {
                    Aim();
                    activeAimByGamepadButton = true;
                }
            } else if (activeAimByGamepadButton) {
                activeAimByGamepadButton = false;
                if (rig && rig->Aiming()) Aim();
            }
        }
    }

    // The punch timer, with or without a weapon: the animation part of a punch ends at half
    // the rate in third person (the whole rate in the other views), the punch at the rate.
    _rateOfAttack += dt;
    if (activateMeleeTimer) {
        const bool thirdPerson = c->TypeOfCamera == CharacterHelper::CameraType::ThirdPerson;
        if (_rateOfAttack > (thirdPerson ? RateOfAttack / 2 : RateOfAttack)) DisablePunchAttack();
        if (_rateOfAttack > RateOfAttack) {
            SwitchHandColliders(false);
            activateMeleeTimer = false;
        }
    }
}

}  // namespace sortie
