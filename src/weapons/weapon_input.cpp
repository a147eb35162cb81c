// The held weapon's input: aim, change attack, attack (by hand or automatic on an enemy in
// view) and reload.
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "src/game/action_polling.h"
#include "src/game/helper.h"
#include "src/weapons/aim_ray.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;
using CameraType = CharacterHelper::CameraType;
namespace Actions = game::Actions;

// One action's keyboard part or gamepad part on its own.
game::ActionSlots KeyboardOnly(game::ActionSlots a) { return {a.keyboard, -1, a.status}; }
// The -1 stands in for the keyboard slot while the status index is kept. CheckButtons needs the
// two halves apart because each device follows its own aim rule.
game::ActionSlots GamepadOnly(game::ActionSlots a) { return {-1, a.gamepad, a.status}; }

// Bullets depend on the firing mode in use, where index 1 is the automatic one; flame and minigun
// are automatic in any mode. The other kinds count as single shots.
bool IsAutomatic(const WeaponsHelper::Attack& a) {
    return (a.AttackType == TypeOfAttack::Bullets && a.currentBulletType == 1) ||
           a.AttackType == TypeOfAttack::Flame || a.AttackType == TypeOfAttack::Minigun;
}

// The camera's view ray rests on an enemy within the attack's reach.
bool EnemyInSight(const Controller& c, const WeaponsHelper::Attack& a) {
    const GameObject* camera = c.thisCamera.get();
    if (!camera) return false;
    const Transform& t = camera->transform();
    RaycastHit hit;
    if (!Physics::Raycast(t.position(), t.forward(), hit, WeaponsHelper::kAimRayLength,
                          Helper::layerMask()))
        return false;
    // The ray may reach farther than the attack, so the hit is cut to its range here. With
    // attackDistance 30, a hit at 30 counts and one at 30.5 does not.
    if (!hit.collider || hit.distance > a.attackDistance) return false;
    // The collider may sit on a child such as a limb, so the component is looked for on the root
    // of the hierarchy. An EnemyController placed lower down is not found.
    const GameObject& root = hit.collider->gameObject().transform().root().gameObject();
    for (const auto& component : root.components())
        if (component->type() && component->type()->name == "EnemyController") return true;
    return false;
}

}  // namespace

// Makes one pass over the actions, and their order matters: a change of attack comes before the
// attack itself, so a shot in the same pass already uses the new one. Without a controller, a
// current attack or project settings nothing is handled.
void WeaponController::CheckButtons() {
    sortie::Controller* c = Controller.get();
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!c || !a || !c->projectSettings) return;
    const game::ProjectSettings& s = *c->projectSettings;
    game::BindingView b{c->_keyboardCodes, c->_gamepadCodes, c->_gamepadButtonsAxes,
                        c->hasAxisButtonPressed};

    // Aim: the gamepad holds it (or toggles in the deep aim view); the keyboard toggles.
    if (!s.mobileDebug) {
        const bool aimStatus = s.ButtonsActivityStatuses[size_t(Actions::Aim.status)];
        if (!switchToFpCamera) {
            const bool held = game::ActionHeld(s, b, GamepadOnly(Actions::Aim));
            // activeAimByGamepadButton records that the gamepad started this aim. Without it, an
            // aim toggled on by keyboard would end at once, because the gamepad button is not
            // held. An aim started by the gamepad also ends when the action's status is switched
            // off.
            if (held && !isAimEnabled) {
                activeAimByGamepadButton = true;
                Aim(false, false, true);
            } else if ((!held || !aimStatus) && isAimEnabled && activeAimByGamepadButton) {
                Aim(false, false, true);
            }
        } else if (game::ActionPressed(s, b, GamepadOnly(Actions::Aim))) {
            activeAimByGamepadButton = false;
            Aim(false, false, false);
        }
        if (game::ActionPressed(s, b, KeyboardOnly(Actions::Aim))) {
            // Clearing the flag hands the aim over to the toggle, so the gamepad branch above no
            // longer ends it on release.
            activeAimByGamepadButton = false;
            Aim(false, false, false);
        }
    }

    if (game::ActionPressed(s, b, Actions::ChangeAttackMode)) ChangeAttack();
    // ChangeAttack may have selected another attack, so the pointer is fetched again before it is
    // used.
    a = CurrentAttack();
    if (!a) return;

    const bool attackStatus = s.ButtonsActivityStatuses[size_t(Actions::Attack.status)];
    const bool automatic = IsAutomatic(*a);
    const char* type = automatic ? "Auto" : "Single";
    if (a->autoAttack) {
        bool fire = false;
        if (c->TypeOfCamera != CameraType::TopDown) {
            fire = EnemyInSight(*c, *a) &&
                   (c->TypeOfCamera != CameraType::ThirdPerson || isAimEnabled);
            if (!fire) {
                // With no target both triggers are released, whichever of the two names was used
                // to fire before.
                Attack(false, "Single");
                Attack(false, "Auto");
            }
        } else {
            const CameraController* rig = weapons::RigOf(c);
            fire = rig && rig->useCameraJoystic;
        }
        // Grenades are left out of automatic attack. An automatic weapon gets the trigger on every
        // pass, while a single shot waits until the timer is strictly past RateOfAttack: at 0.5
        // against 0.5 it does not fire yet.
        if (fire && a->AttackType != TypeOfAttack::Grenade) {
            if (automatic)
                Attack(true, "Auto");
            else if (rateOfAttackTimer > a->RateOfAttack)
                Attack(true, "Single");
        }
    } else {
        // mobileDebug shuts out the bound keys, which leaves uiButtonAttack as the only trigger; a
        // switched-off attack status blocks both.
        const bool down = attackStatus && !s.mobileDebug && game::ActionPressed(s, b, Actions::Attack);
        const bool held = attackStatus && !s.mobileDebug && game::ActionHeld(s, b, Actions::Attack);
        const bool button = attackStatus && uiButtonAttack;
        if (automatic) {
            // A held key does not clear the flag again, only a new press does; the on-screen
            // button clears it on each pass while it is set.
            if (down || button) playNoAmmoSound = false;
            Attack(held || button, type);
        } else if (down || button) {
            playNoAmmoSound = false;
            Attack(true, type);
        } else {
            Attack(false, type);
        }
    }

    if (game::ActionPressed(s, b, Actions::Reload)) Reload();
}

}  // namespace sortie
