/*
 * Turns a JSON list of timed input events into a script, and plays single events into an
 * InputSystem. Load reads the file and hands it to Parse, which checks each entry strictly and
 * sorts the events by frame. Apply then maps one event to calls on the input system; it does not
 * look at the event's frame, so the caller must choose when to apply it. Mistakes in the script
 * throw std::invalid_argument while parsing, whereas a UI action that finds no target during
 * playback only logs a warning.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace sortie {
namespace {

using Json = nlohmann::json;
using Kind = InputScriptEvent::Kind;

// Checked access to the JSON of one entry. It carries the entry's location so that every failure
// message starts with it.
struct EntryReader {
    std::string where;  // "input script F: frames[3]"

    // Never returns, so the code after a failed check can rely on the check, and ParsePhase needs
    // no return at its end.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument(where + ": " + what);
    }
    KeyCode Key(const Json& v, const char* field) const {
        if (!v.is_string()) Fail(std::string("\"") + field + "\" expects a key name");
        auto key = ParseKeyCode(v.get<std::string>());
        // A name that parses to KeyCode::None is refused as well, since a key event has to name an
        // actual key.
        if (!key || *key == KeyCode::None) Fail("unknown key \"" + v.get<std::string>() + "\"");
        return *key;
    }
    float Number(const Json& obj, const char* field) const {
        auto it = obj.find(field);
        if (it == obj.end() || !it->is_number())
            Fail(std::string("\"") + field + "\" expects a number");
        return it->get<float>();
    }
    std::string String(const Json& obj, const char* field) const {
        auto it = obj.find(field);
        if (it == obj.end() || !it->is_string())
            Fail(std::string("\"") + field + "\" expects a string");
        return it->get<std::string>();
    }
    // Refuses any field outside the list, so a misspelt or misplaced one stops the script instead
    // of being ignored.
    void OnlyKeys(const Json& obj, std::initializer_list<const char*> keys) const {
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const char* k) { return it.key() == k; }))
                Fail("unknown field \"" + it.key() + "\"");
    }
};

// Names must match exactly, including case. Anything else, including a value that is not a string,
// ends in the same error.
TouchPhase ParsePhase(const Json& v, const EntryReader& r) {
    static const std::pair<const char*, TouchPhase> kPhases[] = {
        {"Began", TouchPhase::Began},
        {"Moved", TouchPhase::Moved},
        {"Stationary", TouchPhase::Stationary},
        {"Ended", TouchPhase::Ended},
        {"Canceled", TouchPhase::Canceled}};
    if (v.is_string())
        for (const auto& [name, phase] : kPhases)
            if (v.get<std::string>() == name) return phase;
    r.Fail("touch phase must be Began, Moved, Stationary, Ended or Canceled, got " + v.dump());
}

// An entry is a frame number plus exactly one action, whose field name decides how the rest is
// read. Each branch first limits the fields it allows, then fills only the event members its kind
// uses; the others keep their defaults.
InputScriptEvent ParseEntry(const Json& e, const EntryReader& r) {
    if (!e.is_object()) r.Fail("expected an object");
    InputScriptEvent ev;
    auto frame = e.find("frame");
    // The type is tested before the value is converted, so a string or a fraction such as 2.5
    // gives this message and not a JSON library exception.
    if (frame == e.end() || !frame->is_number_integer() || frame->get<int64_t>() < 0)
        r.Fail("\"frame\" expects an integer >= 0");
    ev.frame = frame->get<int64_t>();

    static const char* kActions[] = {"press", "release", "tap",   "axis", "mouse",  "scroll",
                                     "touch", "text",    "click", "ui",   "gamepad"};
    const char* action = nullptr;
    // The scan goes on after the first match in order to catch a second action. Only the entry's
    // own fields count, so the "axis" inside a "gamepad" object does not clash with the "axis"
    // action.
    for (const char* a : kActions)
        if (e.contains(a)) {
            if (action)
                r.Fail(std::string("one action an entry: both \"") + action + "\" and \"" + a +
                       "\"");
            action = a;
        }
    if (!action)
        r.Fail(
            "no action (press, release, tap, axis, mouse, scroll, touch, text, click, ui, "
            "gamepad)");
    const std::string_view act = action;
    // Indexing a const JSON object requires the key to exist, which the scan above has
    // established.
    const Json& v = e[action];

    if (act == "press" || act == "release" || act == "tap") {
        r.OnlyKeys(e, {"frame", action});
        ev.kind = act == "press" ? Kind::Press : act == "release" ? Kind::Release : Kind::Tap;
        ev.key = r.Key(v, action);
    } else if (act == "axis") {
        r.OnlyKeys(e, {"frame", "axis", "value"});
        ev.kind = Kind::Axis;
        if (!v.is_string() || v.get<std::string>().empty()) r.Fail("\"axis\" expects a name");
        ev.name = v.get<std::string>();
        auto value = e.find("value");
        if (value == e.end()) r.Fail("\"axis\" needs a \"value\" (a number, or null to clear)");
        // A null leaves ev.value empty, and Apply passes that on to clear the override. That
        // differs from 0, which holds the axis at 0. Leaving "value" out is an error, so an
        // override is not cleared by accident.
        if (!value->is_null()) ev.value = r.Number(e, "value");
    } else if (act == "mouse") {
        r.OnlyKeys(e, {"frame", "mouse"});
        ev.kind = Kind::Mouse;
        if (!v.is_object()) r.Fail("\"mouse\" expects {\"x\": .., \"y\": ..}");
        r.OnlyKeys(v, {"x", "y"});
        ev.position = {r.Number(v, "x"), r.Number(v, "y")};
    } else if (act == "scroll") {
        r.OnlyKeys(e, {"frame", "scroll"});
        ev.kind = Kind::Scroll;
        // A plain number means vertical ticks: 3 becomes {0, 3}, while [1, 3] sets both
        // directions.
        if (v.is_number())
            ev.position = {0, v.get<float>()};
        else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            ev.position = {v[0].get<float>(), v[1].get<float>()};
        else
            r.Fail("\"scroll\" expects a number of ticks or [x, y]");
    } else if (act == "touch") {
        r.OnlyKeys(e, {"frame", "touch"});
        ev.kind = Kind::Touch;
        if (!v.is_object()) r.Fail("\"touch\" expects {\"id\", \"phase\", \"x\", \"y\"}");
        r.OnlyKeys(v, {"id", "phase", "x", "y"});
        auto id = v.find("id");
        if (id == v.end() || !id->is_number_integer() || id->get<int>() < 0)
            r.Fail("touch \"id\" expects an integer >= 0");
        ev.fingerId = id->get<int>();
        if (!v.contains("phase")) r.Fail("touch needs a \"phase\"");
        ev.phase = ParsePhase(v["phase"], r);
        // Stationary and Canceled may omit the point, because Apply does not use it for them.
        // Giving just one of x and y is still an error, since both are then read.
        const bool needsPoint = ev.phase == TouchPhase::Began || ev.phase == TouchPhase::Moved ||
                                ev.phase == TouchPhase::Ended;
        if (needsPoint || v.contains("x") || v.contains("y"))
            ev.position = {r.Number(v, "x"), r.Number(v, "y")};
    } else if (act == "gamepad") {
        r.OnlyKeys(e, {"frame", "gamepad"});
        ev.kind = Kind::GamepadAxis;
        if (!v.is_object()) r.Fail("\"gamepad\" expects {\"axis\": .., \"value\": ..}");
        r.OnlyKeys(v, {"axis", "value", "joystick"});
        auto axis = v.find("axis");
        if (axis == v.end() || !axis->is_number_integer() || axis->get<int>() < 0 ||
            axis->get<int>() >= kMaxJoystickAxes)
            r.Fail("gamepad \"axis\" expects an integer 0.." +
                   std::to_string(kMaxJoystickAxes - 1));
        ev.gamepadAxis = axis->get<int>();
        const float value = r.Number(v, "value");
        // The negated range also refuses NaN. Values outside it are rejected, not clamped.
        if (!(value >= -1 && value <= 1)) r.Fail("gamepad \"value\" must lie in -1..1");
        ev.value = value;
        // Joysticks count from 1 here, and 0 is not accepted as "any" the way it is for joyNum in
        // the axis table. Without the field the event's default joystick stays.
        if (auto joystick = v.find("joystick"); joystick != v.end()) {
            if (!joystick->is_number_integer() || joystick->get<int>() < 1 ||
                joystick->get<int>() > kMaxJoysticks)
                r.Fail("gamepad \"joystick\" expects an integer 1.." +
                       std::to_string(kMaxJoysticks));
            ev.joystick = joystick->get<int>();
        }
    } else if (act == "text") {
        r.OnlyKeys(e, {"frame", "text"});
        ev.kind = Kind::Text;
        if (!v.is_string()) r.Fail("\"text\" expects a string");
        ev.name = v.get<std::string>();
    } else if (act == "click") {
        r.OnlyKeys(e, {"frame", "click"});
        ev.kind = Kind::Ui;
        // A click is shorthand for a "ui" entry with the action "click", so Apply needs no case of
        // its own for it.
        ev.action = "click";
        if (!v.is_string() || v.get<std::string>().empty())
            r.Fail("\"click\" expects the path of a UI element");
        ev.name = v.get<std::string>();
    } else {  // ui
        r.OnlyKeys(e, {"frame", "ui"});
        ev.kind = Kind::Ui;
        if (!v.is_object()) r.Fail("\"ui\" expects {\"action\": .., \"path\": ..}");
        r.OnlyKeys(v, {"action", "path"});
        ev.action = r.String(v, "action");
        ev.name = r.String(v, "path");
    }
    return ev;
}

}  // namespace

// The source is used only in messages, so JSON that did not come from a file can be given any
// label. One bad entry rejects the whole script.
InputScript InputScript::Parse(const Json& json, std::string_view source) {
    const std::string where = "input script " + std::string(source);
    if (!json.is_object() || !json.contains("frames") || !json["frames"].is_array())
        throw std::invalid_argument(where + ": expected {\"frames\": [...]}");
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "frames")
            throw std::invalid_argument(where + ": unknown field \"" + it.key() + "\"");
    InputScript script;
    const Json& frames = json["frames"];
    // Entries are parsed before sorting, so the index in an error is the position in the source.
    for (size_t i = 0; i < frames.size(); ++i)
        script.events_.push_back(
            ParseEntry(frames[i], EntryReader{where + ": frames[" + std::to_string(i) + "]"}));
    // Entries may be listed in any order of frames. The sort must be stable: a press and a release
    // both at frame 5 keep their written order, and swapping them would change the result.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return script;
}

// A file that cannot be opened and one that is not valid JSON both surface as
// std::invalid_argument with the path, so callers handle them like a bad entry.
InputScript InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument("input script " + path + ": cannot open the file");
    Json json;
    try {
        json = Json::parse(in);
    } catch (const Json::parse_error& e) {
        throw std::invalid_argument("input script " + path + ": not valid JSON: " + e.what());
    }
    return Parse(json, path);
}

// Sends one event through the input system's own entry points. Events of one frame must be applied
// in script order, since later ones can build on earlier ones, as mouse moves do.
void InputScript::Apply(const InputScriptEvent& ev, InputSystem& input) {
    switch (ev.kind) {
        case Kind::Press:
            input.PressKey(ev.key);
            break;
        case Kind::Release:
            input.ReleaseKey(ev.key);
            break;
        // Press and release go in together, in that order, so a tap needs no later entry to let
        // the key go.
        case Kind::Tap:
            input.PressKey(ev.key);
            input.ReleaseKey(ev.key);
            break;
        case Kind::Axis:
            input.SetAxisOverride(ev.name, ev.value);
            break;
        case Kind::Mouse: {
            // The old position must be read before MoveMouseTo replaces it. Going from (100, 100)
            // to (130, 90) then also reports a movement of (30, -10), which a position alone would
            // not convey. Using the pending position makes two moves in one frame add up.
            const Vec2 from = input.pendingMousePosition();
            input.MoveMouseTo(ev.position);
            input.MoveMouseBy(ev.position - from);
            break;
        }
        case Kind::Scroll:
            input.Scroll(ev.position);
            break;
        case Kind::Touch:
            switch (ev.phase) {
                case TouchPhase::Began:
                    input.TouchDown(ev.fingerId, ev.position);
                    break;
                case TouchPhase::Moved:
                    input.TouchMove(ev.fingerId, ev.position);
                    break;
                case TouchPhase::Ended:
                    input.TouchUp(ev.fingerId, ev.position);
                    break;
                case TouchPhase::Canceled:
                    input.TouchCancel(ev.fingerId);
                    break;
                // A resting finger has nothing to report, so the entry is valid but sends nothing.
                case TouchPhase::Stationary:
                    break;
            }
            break;
        case Kind::Text:
            input.AddText(ev.name);
            break;
        case Kind::GamepadAxis:
            // Parsed events have a value here; the 0 covers an event built in code without one.
            input.SetJoystickAxis(ev.joystick, ev.gamepadAxis, ev.value.value_or(0));
            break;
        case Kind::Ui:
            // The handler has to be tested before the call, because invoking an empty
            // std::function throws. The two warnings tell a missing toolkit from a path the
            // toolkit could not act on, and in both cases the script goes on.
            if (!input.onScriptedUiAction)
                Log::Warning("input script: no UI toolkit to " + ev.action + " \"" + ev.name +
                             "\"");
            else if (!input.onScriptedUiAction(ev.action, ev.name))
                Log::Warning("input script: no UI element \"" + ev.name + "\" to " + ev.action);
            break;
    }
}

}  // namespace sortie
