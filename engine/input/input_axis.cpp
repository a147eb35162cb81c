/*
 * Builds the table of named axes, either from a project's JSON or from the built-in defaults. Both
 * routes end in ValidateInputAxis, which checks the ranges and turns the button names into the
 * KeyCode members, so an entry is complete only after that call. JSON entries are read field by
 * field over a default InputAxis, which is how absent fields keep their defaults. The first
 * mistake throws and abandons the whole load, with a message that locates the entry.
 */
#include "engine/input/input_axis.h"

#include <algorithm>
#include <stdexcept>

namespace sortie {
namespace {

using Json = nlohmann::json;

// An empty name is valid and means no button, while a name that does not parse throws. The field
// is passed only for the message, so the reader learns which of the four buttons is wrong.
KeyCode ParseButton(const InputAxis& axis, const char* field, const std::string& name) {
    if (name.empty()) return KeyCode::None;
    auto code = ParseKeyCode(name);
    if (!code)
        throw std::invalid_argument("input axis \"" + axis.name + "\": " + field +
                                    ": unknown key name \"" + name + "\"");
    return *code;
}

// Gives for example: inputAxes[3] ("Jump"): gravity. The name part is left out while the entry's
// name has not been read yet.
std::string Where(size_t index, const InputAxis& axis, const std::string& field) {
    std::string s = "inputAxes[" + std::to_string(index) + "]";
    if (!axis.name.empty()) s += " (\"" + axis.name + "\")";
    return s + ": " + field;
}

// Copies one optional field into out, which stays untouched when the field is absent. The JSON
// type is checked before the conversion because the library would convert some mismatches
// silently, such as 1.5 to the integer 1.
template <class T>
void Read(const Json& entry, const char* field, T& out, size_t index, const InputAxis& axis) {
    auto it = entry.find(field);
    if (it == entry.end()) return;
    bool ok;
    // The bool test must come before the integral one, since bool is itself an integral type and
    // would otherwise demand a JSON integer. A float field takes any JSON number, so both 3 and
    // 3.0 are accepted.
    if constexpr (std::is_same_v<T, std::string>)
        ok = it->is_string();
    else if constexpr (std::is_same_v<T, bool>)
        ok = it->is_boolean();
    else if constexpr (std::is_integral_v<T>)
        ok = it->is_number_integer();
    else
        ok = it->is_number();
    if (!ok) {
        const char* expected = std::is_same_v<T, std::string> ? "a string"
                               : std::is_same_v<T, bool>      ? "true or false"
                               : std::is_integral_v<T>        ? "an integer"
                                                              : "a number";
        throw std::invalid_argument(Where(index, axis, field) + ": expected " + expected);
    }
    out = it->get<T>();
}

// Matching is exact and case-sensitive. A value that is not a string falls through to the same
// error as an unknown string, which quotes the offending JSON.
AxisType ParseType(const Json& v, size_t index, const InputAxis& axis) {
    if (v.is_string()) {
        const auto s = v.get<std::string>();
        if (s == "KeyOrMouseButton") return AxisType::KeyOrMouseButton;
        if (s == "MouseMovement") return AxisType::MouseMovement;
        if (s == "JoystickAxis") return AxisType::JoystickAxis;
    }
    throw std::invalid_argument(Where(index, axis, "type") +
                                ": expected \"KeyOrMouseButton\", \"MouseMovement\" or "
                                "\"JoystickAxis\", got " +
                                v.dump());
}

// A button entry that is in effect on or off: at 1000 units per second, a frame of 16 ms allows a
// step of 16, far more than the distance from 0 to 1. The names are not parsed here, so the entry
// still needs ValidateInputAxis.
InputAxis Buttons(std::string name, std::string neg, std::string pos, std::string altNeg = "",
                  std::string altPos = "") {
    InputAxis a;
    a.name = std::move(name);
    a.negativeButton = std::move(neg);
    a.positiveButton = std::move(pos);
    a.altNegativeButton = std::move(altNeg);
    a.altPositiveButton = std::move(altPos);
    a.gravity = 1000;
    a.sensitivity = 1000;
    return a;
}

// The value is the mouse delta times the sensitivity, so a delta of 10 reads as 1.0. A dead zone
// of 0 keeps even the smallest movements.
InputAxis Movement(std::string name, int axis) {
    InputAxis a;
    a.name = std::move(name);
    a.type = AxisType::MouseMovement;
    a.axis = axis;
    a.dead = 0;
    a.sensitivity = 0.1f;
    return a;
}

// Magnitudes below 0.19 read as 0, so a stick resting slightly off centre gives no input.
InputAxis Stick(std::string name, int axis) {
    InputAxis a;
    a.name = std::move(name);
    a.type = AxisType::JoystickAxis;
    a.axis = axis;
    a.dead = 0.19f;
    a.sensitivity = 1;
    return a;
}

}  // namespace

// Range checks run first and the key names are parsed last, so a range error leaves the KeyCode
// members as they were. A bad name can leave earlier ones already filled, so do not use an axis
// after a throw. Call this again after changing a button name, or the old codes stay in force.
void ValidateInputAxis(InputAxis& axis) {
    if (axis.name.empty()) throw std::invalid_argument("input axis without a name");
    const std::string who = "input axis \"" + axis.name + "\": ";
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(axis.dead >= 0 && axis.dead <= 1))
        throw std::invalid_argument(who + "dead must be in 0..1");
    // The limits on axis depend on the type; for a KeyOrMouseButton entry the number is not
    // checked.
    if (axis.type == AxisType::MouseMovement && (axis.axis < 0 || axis.axis > 2))
        throw std::invalid_argument(who + "a mouse axis is 0 (x), 1 (y) or 2 (wheel)");
    if (axis.type == AxisType::JoystickAxis && (axis.axis < 0 || axis.axis >= kMaxJoystickAxes))
        throw std::invalid_argument(who + "a joystick axis is 0.." +
                                    std::to_string(kMaxJoystickAxes - 1));
    if (axis.joyNum < 0 || axis.joyNum > kMaxJoysticks)
        throw std::invalid_argument(who + "joyNum must be 0 (any) .. " +
                                    std::to_string(kMaxJoysticks));
    axis.positive = ParseButton(axis, "positiveButton", axis.positiveButton);
    axis.negative = ParseButton(axis, "negativeButton", axis.negativeButton);
    axis.altPositive = ParseButton(axis, "altPositiveButton", axis.altPositiveButton);
    axis.altNegative = ParseButton(axis, "altNegativeButton", axis.altNegativeButton);
}

// Returns the entries in the order of the array and keeps those that share a name, since that is
// how one name gets several sources.
std::vector<InputAxis> LoadInputAxes(const Json& inputAxes) {
    if (!inputAxes.is_array()) throw std::invalid_argument("inputAxes: expected an array");
    static const char* kFields[] = {"name",
                                    "descriptiveName",
                                    "positiveButton",
                                    "negativeButton",
                                    "altPositiveButton",
                                    "altNegativeButton",
                                    "gravity",
                                    "dead",
                                    "sensitivity",
                                    "snap",
                                    "invert",
                                    "type",
                                    "axis",
                                    "joyNum"};
    std::vector<InputAxis> out;
    for (size_t i = 0; i < inputAxes.size(); ++i) {
        const Json& e = inputAxes[i];
        InputAxis a;
        if (!e.is_object())
            throw std::invalid_argument("inputAxes[" + std::to_string(i) + "]: expected an object");
        // The name is read before the other fields so that later errors can quote it.
        Read(e, "name", a.name, i, a);
        if (a.name.empty())
            throw std::invalid_argument("inputAxes[" + std::to_string(i) + "]: name is missing");
        // Unknown fields are refused so that a misspelt one, such as "gravty", does not silently
        // leave the default in place.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (std::find(std::begin(kFields), std::end(kFields), it.key()) == std::end(kFields))
                throw std::invalid_argument(Where(i, a, it.key()) + ": unknown field");
        Read(e, "descriptiveName", a.descriptiveName, i, a);
        Read(e, "positiveButton", a.positiveButton, i, a);
        Read(e, "negativeButton", a.negativeButton, i, a);
        Read(e, "altPositiveButton", a.altPositiveButton, i, a);
        Read(e, "altNegativeButton", a.altNegativeButton, i, a);
        Read(e, "gravity", a.gravity, i, a);
        Read(e, "dead", a.dead, i, a);
        Read(e, "sensitivity", a.sensitivity, i, a);
        Read(e, "snap", a.snap, i, a);
        Read(e, "invert", a.invert, i, a);
        if (auto t = e.find("type"); t != e.end()) a.type = ParseType(*t, i, a);
        Read(e, "axis", a.axis, i, a);
        Read(e, "joyNum", a.joyNum, i, a);
        // ValidateInputAxis knows the axis name but not its position, so the index is added here.
        // It tells apart entries with the same name.
        try {
            ValidateInputAxis(a);
        } catch (const std::invalid_argument& err) {
            throw std::invalid_argument("inputAxes[" + std::to_string(i) + "]: " + err.what());
        }
        out.push_back(std::move(a));
    }
    return out;
}

std::string GamepadAxisName(int axis) {
    if (axis == 0) return "Gamepad Horizontal";
    if (axis == 1) return "Gamepad Vertical";
    // Axes count from 0 but names from 1, so axis 2 gives "Gamepad 3rd axis". The tests against
    // 11, 12 and 13 keep the irregular endings out: axis 10 gives "11th", not "11st".
    const int n = axis + 1;
    const char* suffix = (n % 10 == 1 && n != 11)   ? "st"
                         : (n % 10 == 2 && n != 12) ? "nd"
                         : (n % 10 == 3 && n != 13) ? "rd"
                                                    : "th";
    return "Gamepad " + std::to_string(n) + suffix + " axis";
}

std::vector<InputAxis> DefaultInputAxes() {
    std::vector<InputAxis> t;
    // Keyboard movement ramps instead of jumping: at 3 units per second, a held key takes a third
    // of a second to go from 0 to 1, and as long to fall back after release.
    auto keys = [&](std::string name, std::string neg, std::string pos, std::string altNeg,
                    std::string altPos) {
        InputAxis a = Buttons(std::move(name), std::move(neg), std::move(pos), std::move(altNeg),
                              std::move(altPos));
        a.gravity = 3;
        a.sensitivity = 3;
        a.snap = true;
        t.push_back(std::move(a));
    };
    keys("Horizontal", "left", "right", "a", "d");
    keys("Vertical", "down", "up", "s", "w");
    t.push_back(Buttons("Fire1", "", "left ctrl", "", "mouse 0"));
    t.push_back(Buttons("Fire2", "", "left alt", "", "mouse 1"));
    t.push_back(Buttons("Fire3", "", "left shift", "", "mouse 2"));
    t.push_back(Buttons("Jump", "", "space"));
    t.push_back(Movement("Mouse X", 0));
    t.push_back(Movement("Mouse Y", 1));
    t.push_back(Movement("Mouse ScrollWheel", 2));
    // Repeats the keyboard's name on purpose, so that one query covers both keys and stick.
    t.push_back(Stick("Horizontal", 0));
    t.push_back(Stick("Vertical", 1));
    t.push_back(Buttons("Fire1", "", "joystick button 0"));
    t.push_back(Buttons("Fire2", "", "joystick button 1"));
    t.push_back(Buttons("Fire3", "", "joystick button 2"));
    t.push_back(Buttons("Jump", "", "joystick button 3"));
    // An entry holds at most two positive buttons, so the four that submit need two entries.
    t.push_back(Buttons("Submit", "", "return", "", "joystick button 0"));
    t.push_back(Buttons("Submit", "", "enter", "", "space"));
    t.push_back(Buttons("Cancel", "", "escape", "", "joystick button 1"));
    // These expose each gamepad axis under its own name, so axes 0 and 1 can also be read apart
    // from the keyboard.
    for (int i = 0; i < kMaxJoystickAxes; ++i) t.push_back(Stick(GamepadAxisName(i), i));
    // Fills in the parsed key codes; without this pass the buttons of the table would all stay
    // KeyCode::None.
    for (auto& a : t) ValidateInputAxis(a);
    return t;
}

}  // namespace sortie
