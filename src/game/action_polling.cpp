/*
 * Converts the stored bindings into engine keys and axis names, and answers whether an action is
 * pressed or held. Conversion comes first, since polling reads only the converted arrays through a
 * BindingView, together with the activity statuses and axis press values from the settings. Both
 * questions run through one routine that tries the keyboard slot, then the gamepad button, then
 * the gamepad axis, and stops at the first that answers yes.
 */
#include "src/game/action_polling.h"

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace sortie::game {
namespace {

void WarnOutOfRange(const char* list, size_t slot, int value) {
    // Conversion runs once per activation, so every bad entry is reported each time.
    Log::Warning(std::string("(Project Settings) <color=yellow>Binding out of range</color> ") +
                 list + "[" + std::to_string(slot) + "] = " + std::to_string(value) +
                 "; the binding is ignored.");
}

// One list of keyboard bindings into `keys` (already neutral): None binds no key, and any
// other value outside the enumeration is reported under `list` and binds none either.
void ConvertKeyboardCodes(const char* list,
                          const std::array<Helper::KeyBoardCodes, kKeyboardSlots>& codes,
                          std::array<KeyCode, kKeyboardSlots>& keys) {
    // Codes 0 to 52 and None (-1) pass silently; -2 or 53 is reported.
    for (size_t i = 0; i < keys.size(); ++i) {
        const int v = static_cast<int>(codes[i]);
        if (v != static_cast<int>(Helper::KeyBoardCodes::None) &&
            (v < 0 || v >= kKeyBoardCodesCount))
            WarnOutOfRange(list, i, v);
        Helper::ConvertKeyCodes(keys[i], codes[i]);
    }
}

// A negative status means the action has no switch and is always on. A status past the last slot
// counts as off, and the short circuit keeps it from indexing the array.
bool StatusOn(const ProjectSettings& s, ActionSlots action) {
    if (action.status < 0) return true;
    return action.status < kKeyboardSlots && s.ButtonsActivityStatuses[size_t(action.status)];
}

// `pressed` selects the question: true asks for a press this frame, false for a hold. A slot index
// outside its range skips that device, so an action can live on the keyboard alone or the gamepad
// alone.
bool Poll(const ProjectSettings& s, const BindingView& b, ActionSlots action, bool pressed) {
    if (!StatusOn(s, action)) return false;
    if (action.keyboard >= 0 && action.keyboard < kKeyboardSlots) {
        const SlotKeys keys = ReadSlotKeys(b, action.keyboard);
        if (pressed ? keys.down : keys.held) return true;
    }
    if (action.gamepad >= 0 && action.gamepad < kGamepadSlots) {
        const size_t g = size_t(action.gamepad);
        KeyCode button = b.gamepadCodes[g];
        if (button != KeyCode::None &&
            (pressed ? Input::GetKeyDown(button) : Input::GetKey(button)))
            return true;
        // Reached only when neither the keys nor the button answered, so the axis latch is not
        // consulted on frames where one of them did. The mode string has to match the question,
        // and AxisButtonValues gives the deflection that counts for this slot.
        if (Helper::CheckGamepadAxisButton(
                action.gamepad, b.gamepadButtonsAxes, b.hasAxisButtonPressed,
                pressed ? "GetKeyDown" : "GetKey", s.AxisButtonValues[g]))
            return true;
    }
    return false;
}

}  // namespace

void ConvertBindings(const ProjectSettings& s, std::array<KeyCode, kKeyboardSlots>& keyboardCodes,
                     std::array<KeyCode, kGamepadSlots>& gamepadCodes,
                     std::array<std::string, kGamepadAxisSlots>& gamepadAxes,
                     std::array<std::string, kGamepadSlots>& gamepadButtonsAxes) {
    // The arrays may still hold an earlier conversion. Clearing them first keeps a slot that now
    // binds nothing from retaining its old key or axis.
    keyboardCodes.fill(KeyCode::None);
    gamepadCodes.fill(KeyCode::None);
    gamepadAxes.fill({});
    gamepadButtonsAxes.fill({});
    ConvertKeyboardCodes("KeyBoardCodes", s.KeyBoardCodes, keyboardCodes);
    for (size_t i = 0; i < gamepadCodes.size(); ++i) {
        const int v = static_cast<int>(s.GamepadCodes[i]);
        if (v < 0 || v >= kGamepadCodesCount) WarnOutOfRange("GamepadCodes", i, v);
        // Each code goes through both converters. Code 5 is a button and yields a key; code 22 is
        // axis 22 - 20 = 2 and yields an axis name.
        Helper::ConvertGamepadCodes(gamepadCodes[i], s.GamepadCodes[i]);
        Helper::ConvertAxes(gamepadButtonsAxes[i], s.GamepadCodes[i]);
    }
    for (size_t i = 0; i < gamepadAxes.size(); ++i) {
        const int v = static_cast<int>(s.GamepadAxes[i]);
        if (v < 0 || v >= kGamepadAxesCount) WarnOutOfRange("GamepadAxes", i, v);
        Helper::ConvertAxes(gamepadAxes[i], s.GamepadAxes[i]);
    }
}

void ConvertSecondKeys(const ProjectSettings& s,
                       std::array<KeyCode, kKeyboardSlots>& secondKeyboardCodes) {
    secondKeyboardCodes.fill(KeyCode::None);
    ConvertKeyboardCodes("SecondKeyBoardCodes", s.SecondKeyBoardCodes, secondKeyboardCodes);
}

SlotKeys ReadSlotKeys(const BindingView& b, int slot) {
    SlotKeys keys;
    // A slot outside the range reads as no key: all three flags stay false.
    if (slot < 0 || slot >= kKeyboardSlots) return keys;
    bool wentUp = false;
    // With no second-key table the second entry is None and is skipped, leaving the first key
    // alone to decide.
    for (KeyCode key : {b.keyboardCodes[size_t(slot)],
                        b.secondKeyboardCodes ? (*b.secondKeyboardCodes)[size_t(slot)]
                                              : KeyCode::None}) {
        if (key == KeyCode::None) continue;
        keys.down = keys.down || Input::GetKeyDown(key);
        keys.held = keys.held || Input::GetKey(key);
        wentUp = wentUp || Input::GetKeyUp(key);
    }
    // Decided after both keys are read. If the first is released while the second stays down, held
    // is true and up stays false; up comes on the frame the second is released too.
    keys.up = wentUp && !keys.held;
    return keys;
}

bool ActionPressed(const ProjectSettings& s, const BindingView& b, ActionSlots action) {
    return Poll(s, b, action, true);
}

bool ActionHeld(const ProjectSettings& s, const BindingView& b, ActionSlots action) {
    return Poll(s, b, action, false);
}

}  // namespace sortie::game
