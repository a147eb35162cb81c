/*
 * Gathers input reported by devices or a script and turns it into the state of one frame. Device
 * calls write to pending fields, and PollInput first applies the script events that are due, then
 * copies the pending state into the fields the queries read, steps the touches through their
 * phases and smooths the button axes. Named axes and buttons are then worked out on demand from
 * that snapshot and the axis table. Mouse and touch can each play the other; the flag fromMouse
 * and the two finger ids keep this from looping back.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "engine/input/input_script.h"

namespace sortie {
namespace {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

// The default config already holds axes, so the index must exist before the first query.
InputSystem::InputSystem(World&) {
    RebuildAxisIndex();
}

InputSystem::~InputSystem() {
    for (auto& g : gamepads_)
        if (g.controller) CloseGamepad(g.instanceId);
}

// Everything is checked before config_ is touched, so a throw leaves the old settings and axis
// index in force.
void InputSystem::Configure(InputConfig config) {
    for (auto& a : config.axes) ValidateInputAxis(a);
    if (config.screenWidth <= 0 || config.screenHeight <= 0)
        throw std::invalid_argument("InputConfig: the screen size must be positive");
    config_ = std::move(config);
    RebuildAxisIndex();
}

void InputSystem::SetAxes(std::vector<InputAxis> axes) {
    for (auto& a : axes) ValidateInputAxis(a);
    config_.axes = std::move(axes);
    RebuildAxisIndex();
}

// Must run after every change of config_.axes, since the index stores positions in that table.
// Entries may share a name and are kept in table order. The smoothed values restart at 0.
void InputSystem::RebuildAxisIndex() {
    axisIndex_.clear();
    for (size_t i = 0; i < config_.axes.size(); ++i)
        axisIndex_[config_.axes[i].name].push_back(static_cast<int>(i));
    axisValues_.assign(config_.axes.size(), 0.0f);
}

// Sizes that are not positive are dropped without an error, which keeps the rule that Configure
// enforces by throwing.
void InputSystem::SetScreenSize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return;
    config_.screenWidth = widthPixels;
    config_.screenHeight = heightPixels;
}

void InputSystem::SetSimulateMouseWithTouches(bool on) {
    config_.simulateMouseWithTouches = on;
    // The finger that plays the mouse may still be down. Once it is no longer primary its lift
    // will not release Mouse0, so the button is released here; the touch itself goes on.
    if (!on && primaryFinger_ >= 0) {
        primaryFinger_ = -1;
        SetKeyState(KeyCode::Mouse0, false);
    }
}

void InputSystem::SetScript(std::shared_ptr<const InputScript> script) {
    script_ = std::move(script);
    scriptFrame_ = 0;
    scriptCursor_ = 0;
}

// True without a script, and true from the poll that applies the last event.
bool InputSystem::scriptFinished() const {
    return !script_ || scriptCursor_ >= script_->events().size();
}

// --- device side ---

void InputSystem::SetKeyState(KeyCode key, bool down) {
    const int i = static_cast<int>(key);
    if (key == KeyCode::None || i >= kKeyCodeCount) return;
    if (pendingHeld_[i] == down) return;  // repeats and stray releases change nothing
    // Down and up are separate marks that stay set until the next poll, so a press and release
    // between two polls leaves held false but reports both.
    pendingHeld_[i] = down;
    (down ? pendingDown_ : pendingUp_)[i] = true;
}

// A numbered gamepad button also presses its unnumbered twin, which stands for that button on any
// gamepad.
void InputSystem::PressKey(KeyCode key) {
    SetKeyState(key, true);
    if (IsNumberedJoystickButton(key)) {
        // With 20 buttons per joystick, Joystick2Button3 lies 23 past Joystick1Button0, and 23 %
        // 20 gives button 3.
        const int button = (static_cast<int>(key) - static_cast<int>(KeyCode::Joystick1Button0)) %
                           kJoystickButtonCount;
        SetKeyState(JoystickButtonKey(button), true);
    }
    // The touch starts at the last reported mouse position, so a caller should report the position
    // before the press.
    if (key == KeyCode::Mouse0 && config_.simulateTouchWithMouse && mouseFinger_ < 0) {
        mouseFinger_ = FreeFingerId();
        BeginTouch(mouseFinger_, pendingMouse_, true);
    }
}

void InputSystem::ReleaseKey(KeyCode key) {
    SetKeyState(key, false);
    if (IsNumberedJoystickButton(key)) {
        const int offset = static_cast<int>(key) - static_cast<int>(KeyCode::Joystick1Button0);
        const int button = offset % kJoystickButtonCount;
        // The unnumbered button stays held while another gamepad still holds the same button.
        bool otherHolds = false;
        for (int j = 1; j <= kMaxJoysticks; ++j) {
            const KeyCode k = JoystickButtonKey(button, j);
            if (k != key && pendingHeld_[static_cast<int>(k)]) otherHolds = true;
        }
        if (!otherHolds) SetKeyState(JoystickButtonKey(button), false);
    }
    // Tests the finger and not the config flag, so a touch begun by the mouse still ends if the
    // simulation was switched off in between.
    if (key == KeyCode::Mouse0 && mouseFinger_ >= 0) {
        EndTouch(mouseFinger_, pendingMouse_, 1);
        mouseFinger_ = -1;
    }
}

void InputSystem::SetMousePosition(Vec2 pixels) {
    pendingMouse_ = pixels;
}

// Sets the position only. Movement for the mouse axes has to be reported through MoveMouseBy.
void InputSystem::MoveMouseTo(Vec2 pixels) {
    SetMousePosition(pixels);
    if (mouseFinger_ >= 0)
        if (TouchSlot* s = FindLiveTouch(mouseFinger_)) s->pending = pixels;
}

void InputSystem::MoveMouseBy(Vec2 pixels) {
    pendingMouseDelta_ += pixels;
}

void InputSystem::Scroll(Vec2 ticks) {
    pendingScroll_ += ticks;
}

void InputSystem::SetJoystickAxis(int joystick, int axis, float value) {
    if (joystick < 1 || joystick > kMaxJoysticks || axis < 0 || axis >= kMaxJoystickAxes) return;
    // Clamping would let NaN through, so NaN and the infinities read as centred.
    if (!std::isfinite(value)) value = 0;
    pendingJoy_[joystick - 1][axis] = std::clamp(value, -1.0f, 1.0f);
}

// A touch whose end is already reported or waiting does not count, so the same finger id can start
// a new touch at once. The pointer is valid only until slots_ changes.
InputSystem::TouchSlot* InputSystem::FindLiveTouch(int fingerId) {
    for (auto& s : slots_)
        if (s.fingerId == fingerId && !s.ended && s.endPending == 0) return &s;
    return nullptr;
}

// Unlike FindLiveTouch, this counts a touch that is waiting to report its end as still using its
// id.
int InputSystem::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& s : slots_)
            if (s.fingerId == id && !s.ended) used = true;
        if (!used) return id;
    }
}

void InputSystem::BeginTouch(int fingerId, Vec2 pixels, bool fromMouse) {
    if (fingerId < 0) return;
    if (TouchSlot* s = FindLiveTouch(fingerId)) {  // a second "down" of a finger moves it
        s->pending = pixels;
        return;
    }
    TouchSlot slot;
    slot.fingerId = fingerId;
    slot.pending = slot.committed = pixels;
    slot.fromMouse = fromMouse;
    slots_.push_back(slot);
    // Only a real finger can take over the mouse, and only when no other has it. When that finger
    // lifts, fingers already down do not inherit the role.
    if (!fromMouse && config_.simulateMouseWithTouches && primaryFinger_ < 0) {
        // The mouse jumps to the finger without counting as movement (no camera twitch).
        primaryFinger_ = fingerId;
        SetMousePosition(pixels);
        // SetKeyState rather than PressKey, which could start a mouse-made touch on top of this
        // one.
        SetKeyState(KeyCode::Mouse0, true);
    }
}

void InputSystem::TouchDown(int fingerId, Vec2 pixels) {
    BeginTouch(fingerId, pixels, false);
}

void InputSystem::TouchMove(int fingerId, Vec2 pixels) {
    TouchSlot* s = FindLiveTouch(fingerId);
    if (!s) return;
    s->pending = pixels;
    if (fingerId == primaryFinger_ && !s->fromMouse) {
        // The movement is measured from the old position, so it must come before SetMousePosition:
        // from (100, 200) to (110, 205) adds (10, 5).
        MoveMouseBy(pixels - pendingMouse_);
        SetMousePosition(pixels);
    }
}

// Only marks the touch; CommitTouches reports the end and later removes the slot. The value of how
// is stored as endPending: 1 ended, 2 canceled.
void InputSystem::EndTouch(int fingerId, Vec2 pixels, int how) {
    TouchSlot* s = FindLiveTouch(fingerId);
    if (!s) return;
    s->pending = pixels;
    s->endPending = how;
    if (fingerId == primaryFinger_ && !s->fromMouse) {
        primaryFinger_ = -1;
        MoveMouseBy(pixels - pendingMouse_);
        SetMousePosition(pixels);
        SetKeyState(KeyCode::Mouse0, false);
    }
}

void InputSystem::TouchUp(int fingerId, Vec2 pixels) {
    EndTouch(fingerId, pixels, 1);
}

void InputSystem::TouchCancel(int fingerId) {
    // Ends at the last known position, so a cancel adds no movement.
    if (TouchSlot* s = FindLiveTouch(fingerId)) EndTouch(fingerId, s->pending, 2);
}

void InputSystem::AddText(std::string_view utf8) {
    pendingText_ += utf8;
}

void InputSystem::SetAxisOverride(std::string name, std::optional<float> value) {
    if (value)
        axisOverrides_[std::move(name)] = *value;
    else if (auto it = axisOverrides_.find(name); it != axisOverrides_.end())
        axisOverrides_.erase(it);
}

// --- the frame ---

void InputSystem::PollInput(World& world) {
    // Script events go through the device side before the snapshot below, so they show in this
    // same frame.
    if (script_) {
        const auto& events = script_->events();
        while (scriptCursor_ < events.size() && events[scriptCursor_].frame <= scriptFrame_)
            InputScript::Apply(events[scriptCursor_++], *this);
        ++scriptFrame_;
    }

    // Held keys and gamepad axes are levels and stay pending until reported again; the down and up
    // marks, movement, scroll and text are cleared for the next frame.
    held_ = pendingHeld_;
    down_ = pendingDown_;
    up_ = pendingUp_;
    pendingDown_.reset();
    pendingUp_.reset();
    mouse_ = pendingMouse_;
    mouseDelta_ = pendingMouseDelta_;
    scrollDelta_ = pendingScroll_;
    pendingMouseDelta_ = pendingScroll_ = Vec2(0, 0);
    joy_ = pendingJoy_;
    inputString_.swap(pendingText_);
    // After the swap this holds the previous frame's text, which would otherwise come back.
    pendingText_.clear();
    CommitTouches();
    // Needs held_ to be up to date, as ButtonTarget reads it.
    UpdateAxes(world.time().unscaledDeltaTime);
    ++framesPolled_;
}

void InputSystem::CommitTouches() {
    // These touches showed their final phase in the last poll, so they leave the list now.
    slots_.erase(
        std::remove_if(slots_.begin(), slots_.end(), [](const auto& s) { return s.ended; }),
        slots_.end());
    touches_.clear();
    for (auto& s : slots_) {
        Touch t;
        t.fingerId = s.fingerId;
        t.position = s.pending;
        if (s.beganPending) {
            // A finger that went down and up since the last frame still begins here; its end
            // is reported in the next frame, so every touch shows both.
            t.phase = TouchPhase::Began;
            t.deltaPosition = Vec2(0, 0);
            s.beganPending = false;
        } else {
            t.deltaPosition = s.pending - s.committed;
            // An end takes precedence over Moved, but the last movement is still in deltaPosition.
            if (s.endPending) {
                t.phase = s.endPending == 2 ? TouchPhase::Canceled : TouchPhase::Ended;
                s.ended = true;
            } else {
                t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
                              ? TouchPhase::Moved
                              : TouchPhase::Stationary;
            }
        }
        s.committed = s.pending;
        touches_.push_back(t);
    }
}

// Gives -1, 0 or 1. Holding both the main and the alternative key counts once, and opposite keys
// cancel out.
float InputSystem::ButtonTarget(const InputAxis& a) const {
    auto held = [&](KeyCode k) { return k != KeyCode::None && held_[static_cast<int>(k)]; };
    float v = 0;
    if (held(a.positive) || held(a.altPositive)) v += 1;
    if (held(a.negative) || held(a.altNegative)) v -= 1;
    return v;
}

void InputSystem::UpdateAxes(float dt) {
    for (size_t i = 0; i < config_.axes.size(); ++i) {
        const InputAxis& a = config_.axes[i];
        if (a.type != AxisType::KeyOrMouseButton) continue;
        float& v = axisValues_[i];
        const float target = ButtonTarget(a);
        // With snap, a reversal starts from 0: at 0.6 with the target now -1, the value drops to 0
        // before this frame's step.
        if (a.snap && target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;
        // Sensitivity is the speed towards a held key and gravity the speed back to 0, both per
        // second; 0 means at once. With sensitivity 3 and dt 0.1, a press moves the value from 0
        // to 0.3.
        if (target != 0)
            v = a.sensitivity > 0 ? MoveTowards(v, target, a.sensitivity * dt) : target;
        else
            v = a.gravity > 0 ? MoveTowards(v, 0, a.gravity * dt) : 0;
    }
}

// --- queries ---

bool InputSystem::GetKey(KeyCode key) const {
    const int i = static_cast<int>(key);
    return key != KeyCode::None && i < kKeyCodeCount && held_[i];
}
bool InputSystem::GetKeyDown(KeyCode key) const {
    const int i = static_cast<int>(key);
    return key != KeyCode::None && i < kKeyCodeCount && down_[i];
}
bool InputSystem::GetKeyUp(KeyCode key) const {
    const int i = static_cast<int>(key);
    return key != KeyCode::None && i < kKeyCodeCount && up_[i];
}

const std::vector<int>* InputSystem::AxisEntries(std::string_view name) const {
    auto it = axisIndex_.find(name);
    if (it != axisIndex_.end()) return &it->second;
    Log::WarningOnce("input axis " + std::string(name),
                     "Input axis \"" + std::string(name) + "\" is not set up");
    return nullptr;
}

float InputSystem::JoystickAxis(int joystick, int axis) const {
    if (axis < 0 || axis >= kMaxJoystickAxes || joystick < 0 || joystick > kMaxJoysticks) return 0;
    if (joystick > 0) return joy_[joystick - 1][axis];
    // Joystick 0 takes the strongest deflection with its sign: 0.2 and -0.6 give -0.6.
    float best = 0;
    for (const auto& j : joy_)
        if (std::fabs(j[axis]) > std::fabs(best)) best = j[axis];
    return best;
}

float InputSystem::EntryValue(size_t index, bool raw) const {
    const InputAxis& a = config_.axes[index];
    float v = 0;
    switch (a.type) {
        case AxisType::KeyOrMouseButton:
            v = raw ? ButtonTarget(a) : axisValues_[index];
            break;
        case AxisType::MouseMovement:
            v = (a.axis == 0   ? mouseDelta_.x
                 : a.axis == 1 ? mouseDelta_.y
                               : scrollDelta_.y) *
                a.sensitivity;
            break;
        case AxisType::JoystickAxis:
            v = JoystickAxis(a.joyNum, a.axis) * a.sensitivity;
            break;
    }
    if (a.invert) v = -v;
    // The dead zone applies after sensitivity, so it is compared with the scaled value; a value
    // equal to dead passes.
    if (std::fabs(v) < a.dead) v = 0;
    return v;
}

float InputSystem::GetAxis(std::string_view name) const {
    // An override skips the table altogether, so it also works for a name that is not set up,
    // without the warning.
    if (auto o = axisOverrides_.find(name); o != axisOverrides_.end()) return o->second;
    const auto* entries = AxisEntries(name);
    if (!entries) return 0;
    float best = 0;
    for (int i : *entries) {
        const float v = EntryValue(i, false);
        // The entry furthest from 0 wins and entries are not added up; on a tie the earlier one
        // stays.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    if (auto o = axisOverrides_.find(name); o != axisOverrides_.end()) return o->second;
    const auto* entries = AxisEntries(name);
    if (!entries) return 0;
    float best = 0;
    for (int i : *entries) {
        const float v = EntryValue(i, true);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// The entry's type is not looked at, only its four keys. Unset keys are None, which the GetKey
// family reports as false.
bool InputSystem::AnyButton(std::string_view name, bool (InputSystem::*test)(KeyCode) const) const {
    const auto* entries = AxisEntries(name);
    if (!entries) return false;
    for (int i : *entries) {
        const InputAxis& a = config_.axes[i];
        for (KeyCode k : {a.positive, a.negative, a.altPositive, a.altNegative})
            if ((this->*test)(k)) return true;
    }
    return false;
}

bool InputSystem::GetButton(std::string_view name) const {
    return AnyButton(name, &InputSystem::GetKey);
}
bool InputSystem::GetButtonDown(std::string_view name) const {
    return AnyButton(name, &InputSystem::GetKeyDown);
}
bool InputSystem::GetButtonUp(std::string_view name) const {
    return AnyButton(name, &InputSystem::GetKeyUp);
}

Vec3 InputSystem::mousePosition() const {
    // Only the reported value changes; mouse_ keeps the polled position. A 1280 by 720 screen
    // gives (640, 360).
    if (Cursor::lockState() == CursorLockMode::Locked)
        return Vec3(config_.screenWidth * 0.5f, config_.screenHeight * 0.5f, 0);
    return Vec3(mouse_.x, mouse_.y, 0);
}

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[index];
}

}  // namespace sortie
