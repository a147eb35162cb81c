#pragma once
// The bindings of the game's settings converted to engine keys and axis names, and the two
// polling questions every owner of an action asks: pressed this frame, or held.
#include <array>
#include <string>

#include "engine/input/key_code.h"
#include "src/game/binding_slots.h"
#include "src/game/project_settings.h"

namespace sortie::game {

// The converted bindings of one character (its _keyboardCodes, _gamepadCodes, _gamepadAxes,
// _gamepadButtonsAxes and axis-button latches). Viewed, not owned.
struct BindingView {
    const std::array<KeyCode, kKeyboardSlots>& keyboardCodes;
    const std::array<KeyCode, kGamepadSlots>& gamepadCodes;
    const std::array<std::string, kGamepadSlots>& gamepadButtonsAxes;
    std::array<bool, kGamepadSlots>& hasAxisButtonPressed;
    // Each keyboard slot's second key (KeyCode::None for none); without it, first keys only.
    const std::array<KeyCode, kKeyboardSlots>* secondKeyboardCodes = nullptr;
};

// Converts every binding of `settings` into the arrays. Entries start neutral (KeyCode::None,
// empty names), so a gamepad slot bound to a button has no axis name and one bound to an axis
// has no key. A value outside its enumeration leaves its entry neutral and warns.
void ConvertBindings(const ProjectSettings& settings,
                     std::array<KeyCode, kKeyboardSlots>& keyboardCodes,
                     std::array<KeyCode, kGamepadSlots>& gamepadCodes,
                     std::array<std::string, kGamepadAxisSlots>& gamepadAxes,
                     std::array<std::string, kGamepadSlots>& gamepadButtonsAxes);

// The second keys of `settings` (SecondKeyBoardCodes) converted; None where a slot has none.
// A value outside the enumeration (other than None) stays None and warns.
void ConvertSecondKeys(const ProjectSettings& settings,
                       std::array<KeyCode, kKeyboardSlots>& secondKeyboardCodes);

// One keyboard slot's keys, first and second, read together: down when either went down this
// frame, held while either is held, up when one went up and neither is held.
struct SlotKeys {
    bool down = false, held = false, up = false;
};
SlotKeys ReadSlotKeys(const BindingView& bindings, int keyboardSlot);

// Enabled by its status and its key or gamepad button went down this frame, or its gamepad
// axis crossed into a press ("GetKeyDown" latch).
bool ActionPressed(const ProjectSettings& settings, const BindingView& bindings,
                   ActionSlots action);
// Enabled and its key, button or axis is held ("GetKey" latch).
bool ActionHeld(const ProjectSettings& settings, const BindingView& bindings, ActionSlots action);

}  // namespace sortie::game
