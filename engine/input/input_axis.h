#pragma once
// InputAxis: one entry of the project's table of named axes and buttons.
//
// Several entries may share a name (keyboard "Horizontal" and gamepad "Horizontal"); the input
// reads each and reports the one with the largest magnitude.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/key_code.h"

namespace sortie {

enum class AxisType {
    KeyOrMouseButton,  // buttons move the value toward -1, 0 or 1 (gravity, sensitivity, snap)
    MouseMovement,  // axis 0: x, 1: y (up positive), 2: scroll wheel; value = delta * sensitivity
    JoystickAxis,   // a gamepad axis (see gamepad axis numbering in input_system.h)
};

struct InputAxis {
    std::string name;             // what GetAxis/GetButton take ("Horizontal")
    std::string descriptiveName;  // shown to players; optional
    // Key names or code names ("left", "a", "mouse 0", "joystick button 1"); empty for none.
    std::string positiveButton, negativeButton, altPositiveButton, altNegativeButton;
    float gravity = 0;      // units per second back to 0 with no button held; <= 0: at once
    float dead = 0.001f;    // magnitudes below this read as 0; 0..1
    float sensitivity = 1;  // buttons: units per second toward the target (<= 0: at once);
                            // mouse and joystick: a multiplier
    bool snap = false;      // pressing the opposite direction jumps to 0 first
    bool invert = false;    // the value is negated
    AxisType type = AxisType::KeyOrMouseButton;
    int axis = 0;    // MouseMovement 0..2; JoystickAxis 0..18 (0 is "X", 2 is the "3rd axis")
    int joyNum = 0;  // JoystickAxis: 0 for any joystick, 1..4 for one

    // Buttons parsed from the names above (KeyCode::None when empty).
    KeyCode positive = KeyCode::None, negative = KeyCode::None;
    KeyCode altPositive = KeyCode::None, altNegative = KeyCode::None;
};

inline constexpr int kMaxJoystickAxes = 19;  // "X", "Y", "3rd axis" .. "19th axis"

// Reads an "inputAxes" array: [{"name": "Horizontal", "negativeButton": "left", ...}, ...].
// Field names are those of InputAxis; "type" is "KeyOrMouseButton", "MouseMovement" or
// "JoystickAxis". Absent fields keep their defaults. Throws std::invalid_argument naming the
// entry and field for an unknown field or key name, a wrong value type or a value out of range.
std::vector<InputAxis> LoadInputAxes(const nlohmann::json& inputAxes);

// Fills the parsed KeyCode members from the button names; throws std::invalid_argument naming
// the axis for an unknown key name or an out-of-range value.
void ValidateInputAxis(InputAxis& axis);

// The table a project gets when its settings name none: "Horizontal", "Vertical", "Fire1",
// "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Submit", "Cancel",
// and the gamepad axes "Gamepad Horizontal", "Gamepad Vertical", "Gamepad 3rd axis" ..
// "Gamepad 19th axis".
std::vector<InputAxis> DefaultInputAxes();

// "Gamepad Horizontal" for 0, "Gamepad Vertical" for 1, "Gamepad 3rd axis" for 2 .. up to 18.
std::string GamepadAxisName(int axis);

}  // namespace sortie
