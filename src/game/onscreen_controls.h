#pragma once
// The on-screen controls of touch screens: built once per UI manager from the 17 templates
// of the game's settings onto a 1920 x 1080 canvas, wired to the character's operations and
// shown per the enabled actions. Slots: 0 aim, 1 reload, 2 change view, 3 change attack
// mode, 4 drop weapon, 5 attack, 6 sprint, 7 crouch, 8 jump, 9 pause, 10 inventory wheel,
// 11 pick up, 12 switch character, 13 previous weapon, 14 next weapon, 15 movement stick
// outline, 16 movement stick knob (15 and 16 are images only).
#include <functional>
#include <string>

#include "src/game/project_settings.h"
#include "src/game/ui_manager.h"

namespace sortie {

// What the controls call. The character fills the ones it owns; empty ones leave their
// control unwired.
struct OnScreenActions {
    std::function<void()> jump;                            // Controller::Jump
    std::function<void(bool, const std::string&)> sprint;  // Controller::Sprint
    std::function<void(bool, const std::string&)> crouch;  // Controller::Crouch
    std::function<void()> changeCameraType;                // Controller::ChangeCameraType
    std::function<void()> aim, reload, changeAttackMode, dropWeapon, pickUp;  // inventory
    std::function<void()> previousWeapon, nextWeapon, inventoryToggle;        // inventory
    std::function<void(bool)> attack;              // finger down true, up false
    std::function<void(bool)> inventoryHeld;       // the wheel button held (hold mode)
    std::function<void()> pause, switchCharacter;  // the game manager's
    bool hasCharacterSync = false;  // an online character: the switch control stays hidden
};

// Whether the character uses the on-screen controls: the control scheme in force is Touch
// (by default on a touch screen), or `mobileDebug`.
bool UsesOnScreenControls(const game::ProjectSettings* settings);

// Builds the controls under `ui` (the canvas "UI Buttons MainObject"), wires them and records
// buttonsWereActive. Nothing when they exist already (false), or when the settings hold no
// templates (false, with a warning). Missing templates are skipped. Slots 9 and 12 are wired
// and shown per their status only when the world has a GameManager.
bool BuildOnScreenControls(UIManager& ui, const game::ProjectSettings& settings,
                           const OnScreenActions& actions);

// Wiring of slots 0-8, 10, 11, 13 and 14 and their visibility from the enabled actions.
void AddButtonsEvents(UIManager& ui, const game::ProjectSettings& settings,
                      const OnScreenActions& actions);
// A pointer-down and a pointer-up entry on `control` for `type` ("Attack", "Sprint",
// "Crouch", "Inventory"); other types add entries that do nothing.
void addEventTriger(GameObject& control, const OnScreenActions& actions, const std::string& type);

}  // namespace sortie
