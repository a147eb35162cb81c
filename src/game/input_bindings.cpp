// Helper's binding conversions and the gamepad axis-as-button latch.
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_axis.h"
#include "engine/input/key_code.h"
#include "src/game/binding_codes.h"
#include "src/game/helper.h"

namespace sortie {
namespace {

// Keys of KeyBoardCodes from Q (3) to M (28), in enumeration order.
constexpr KeyCode kLetters[] = {
    KeyCode::Q, KeyCode::W, KeyCode::E, KeyCode::R, KeyCode::T, KeyCode::Y, KeyCode::U,
    KeyCode::I, KeyCode::O, KeyCode::P, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::F,
    KeyCode::G, KeyCode::H, KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::Z, KeyCode::X,
    KeyCode::C, KeyCode::V, KeyCode::B, KeyCode::N, KeyCode::M,
};
// Keys of KeyBoardCodes from Space (39) to LeftArrow (52).
constexpr KeyCode kSpecials[] = {
    KeyCode::Space,       KeyCode::Backspace,    KeyCode::LeftShift,  KeyCode::RightShift,
    KeyCode::LeftControl, KeyCode::RightControl, KeyCode::LeftAlt,    KeyCode::RightAlt,
    KeyCode::Tab,         KeyCode::Escape,       KeyCode::UpArrow,    KeyCode::DownArrow,
    KeyCode::RightArrow,  KeyCode::LeftArrow,
};
// ConvertKeyCodes indexes these tables by offset, so their lengths must match the code ranges: 3 +
// 26 ends the letters at 28, and 39 + 14 ends the specials at 52.
static_assert(std::size(kLetters) == 26 && std::size(kSpecials) == 14);

// The threshold is exclusive: a reading of exactly 0.5 is not a deflection.
bool Deflected(float a, Helper::AxisButtonValue value) {
    switch (value) {
        case Helper::AxisButtonValue::Plus:
            return a > 0.5f;
        case Helper::AxisButtonValue::Minus:
            return a < -0.5f;
        case Helper::AxisButtonValue::Both:
            return a > 0.5f || a < -0.5f;
    }
    // Reached only by a value outside the enumeration, which counts as not deflected.
    return false;
}

}  // namespace

void Helper::ConvertKeyCodes(KeyCode& key, KeyBoardCodes code) {
    const int c = static_cast<int>(code);
    if (c < 0 || c >= kKeyBoardCodesCount) return;
    // The ranges follow the enumeration's order: mouse buttons, letters, digits 1 to 9, then 0 on
    // its own because it comes after 9 here. Code 31 gives Alpha1 + 2, the key 3, which relies on
    // the digit keys being consecutive. kKeyBoardCodesCount must not exceed 53, or the last index
    // would run past kSpecials.
    if (c <= 2)
        key = MouseButtonKey(c);
    else if (c <= 28)
        key = kLetters[c - 3];
    else if (c <= 37)
        key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (c - 29));
    else if (c == 38)
        key = KeyCode::Alpha0;
    else
        key = kSpecials[c - 39];
}

void Helper::ConvertGamepadCodes(KeyCode& key, GamepadCodes code) {
    const int c = static_cast<int>(code);
    if (c < 0 || c >= kFirstGamepadAxisCode) return;
    key = JoystickButtonKey(c, 0);
}

void Helper::ConvertAxes(std::string& axis, GamepadAxes a) {
    const int i = static_cast<int>(a);
    if (i < 0 || i >= kGamepadAxesCount) return;
    axis = GamepadAxisName(i);
}

void Helper::ConvertAxes(std::string& axis, GamepadCodes c) {
    // Axis codes follow the button codes, so the first one becomes axis 0, and a button turns
    // negative and is rejected below.
    const int i = static_cast<int>(c) - kFirstGamepadAxisCode;
    if (i < 0 || i >= kGamepadAxesCount) return;
    axis = GamepadAxisName(i);
}

std::vector<bool> Helper::ButtonsStatus(int size) {
    // The sign is tested before the cast, which would turn -1 into an enormous count.
    return std::vector<bool>(size > 0 ? size_t(size) : 0, true);
}

// For "GetKeyDown" with Plus, the readings 0.6, 0.7, 0.3, 0.6, 0.05, 0.6 report true, false,
// false, false, false, true: only the return to the centre re-arms the latch.
bool Helper::AxisButtonLatch(float a, bool& latch, std::string_view type, AxisButtonValue value) {
    if (type == "GetKeyDown") {
        if (Deflected(a, value) && !latch) {
            latch = true;
            return true;
        }
        // The gap between 0.1 and 0.5 keeps a stick trembling around the threshold from reporting
        // several presses.
        if (a > -0.1f && a < 0.1f && latch) latch = false;
        return false;
    }
    // The answer depends on the present reading alone; the latch is written but not consulted. As
    // both types share it, asking for "GetKey" first in a deflection uses up the press
    // "GetKeyDown" would have reported.
    if (type == "GetKey") {
        if (Deflected(a, value)) {
            latch = true;
            return true;
        }
        if (std::abs(a) < 0.2f) latch = false;
        return false;
    }
    Log::WarningOnce("CheckGamepadAxisButton.type", "(Input) Unknown axis-button type \"" +
                                                        std::string(type) +
                                                        "\"; use \"GetKeyDown\" or \"GetKey\".");
    return false;
}

// The latches belong to the caller and must survive from frame to frame. A press is reported to
// the first "GetKeyDown" query of a slot; a second one in the same frame gets false.
bool Helper::CheckGamepadAxisButton(
    int number, const std::array<std::string, kGamepadSlots>& gamepadButtonsAxes,
    std::array<bool, kGamepadSlots>& hasAxisButtonPressed, std::string_view type,
    AxisButtonValue value) {
    if (number < 0 || number >= kGamepadSlots) {
        Log::WarningOnce("CheckGamepadAxisButton.slot",
                         "(Input) Gamepad binding slot " + std::to_string(number) +
                             " does not exist (slots 0.." + std::to_string(kGamepadSlots - 1) +
                             ").");
        return false;
    }
    const std::string& name = gamepadButtonsAxes[size_t(number)];
    // An empty name means the slot has no axis; its latch stays as it is.
    if (name.empty()) return false;
    return AxisButtonLatch(Input::GetAxis(name), hasAxisButtonPressed[size_t(number)], type, value);
}

}  // namespace sortie
