#pragma once
// InputScript: input written down in advance, frame by frame, that drives tests and the
// headless runner (`--input FILE`). Frame 0 is the first frame after the script is given to
// InputSystem::SetScript; events of one frame apply in file order.
//
//   {"frames": [
//     {"frame": 10, "press": "W"},             a key or button goes down (held until released)
//     {"frame": 20, "release": "W"},
//     {"frame": 12, "tap": "Space"},           goes down and up within the frame
//     {"frame": 5, "axis": "Mouse X", "value": 0.5},  the named axis reads 0.5 ("value": null
//                                                      gives it back to the devices)
//     {"frame": 6, "mouse": {"x": 100, "y": 200}},    the cursor moves there (pixels, origin
//                                                      bottom-left); the motion feeds the mouse
//                                                      axes
//     {"frame": 7, "scroll": 1},                wheel ticks up (or [x, y])
//     {"frame": 8, "gamepad": {"axis": 1, "value": 0.8}},  a gamepad axis (numbering in
//                                                      input_system.h) reads 0.8 (-1..1) until
//                                                      set again; "joystick": 1..4, default 1
//     {"frame": 30, "touch": {"id": 0, "phase": "Began", "x": 100, "y": 200}},
//                                                phases Began, Moved, Ended (need x and y),
//                                                Canceled, Stationary (no-op)
//     {"frame": 35, "text": "abc"},             typed text (inputString)
//     {"frame": 40, "click": "Canvas/Menu/PlayButton"},   a UI action: kind "click" on a path,
//     {"frame": 41, "ui": {"action": "submit", "path": "Canvas/Name"}}   or any other kind
//   ]}
//
// Keys take code or key names ("LeftShift", "left shift", "Mouse0", "JoystickButton1").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace sortie {

class InputSystem;

struct InputScriptEvent {
    enum class Kind { Press, Release, Tap, Axis, Mouse, Scroll, Touch, Text, Ui, GamepadAxis };
    int64_t frame = 0;  // >= 0
    Kind kind = Kind::Press;
    KeyCode key = KeyCode::None;           // Press, Release, Tap
    std::string name;                      // Axis: axis name; Text: the text; Ui: the element path
    std::string action;                    // Ui: the action kind ("click")
    std::optional<float> value;            // Axis: the value, nullopt to clear; GamepadAxis
    int joystick = 1;                      // GamepadAxis: 1..4
    int gamepadAxis = 0;                   // GamepadAxis: 0..18
    Vec2 position{0, 0};                   // Mouse, Touch: pixels; Scroll: ticks
    int fingerId = 0;                      // Touch, >= 0
    TouchPhase phase = TouchPhase::Began;  // Touch
};

class InputScript {
public:
    // Reads a script; throws std::invalid_argument naming `source` and the entry at fault.
    static InputScript Parse(const nlohmann::json& json, std::string_view source = "input");
    // Reads a script file; throws std::invalid_argument for a missing, unreadable or bad file.
    static InputScript Load(const std::string& path);

    // Sorted by frame; file order within a frame.
    const std::vector<InputScriptEvent>& events() const { return events_; }
    int64_t lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

    // Hands one event to the input system's device side (UI actions to its hook).
    static void Apply(const InputScriptEvent& event, InputSystem& input);

private:
    std::vector<InputScriptEvent> events_;
};

}  // namespace sortie
