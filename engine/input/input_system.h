#pragma once
// InputSystem: the input state of one world, advanced once a frame in the input phase.
//
// Devices (SDL events, the scripted source, tests) report what happened through the "device
// side" calls; nothing they report is visible to queries until the next PollInput, which
// turns it into this frame's state: held keys, keys that went down or up this frame (a press
// and a release inside one frame report both), mouse position and movement, touches with
// their phases, gamepad axes, and the named axes of the axis table.
//
// Gamepad axis numbering (InputAxis::axis for JoystickAxis entries), through SDL's game
// controller mapping; sticks and the d-pad read +1 right and up:
//   0 left stick x   1 left stick y   2 right stick x   3 right stick y
//   4 left trigger (0..1)   5 right trigger (0..1)   6 d-pad x   7 d-pad y   8..18 unused
// Gamepad buttons: 0 A (south), 1 B (east), 2 X (west), 3 Y (north), 4 left shoulder,
//   5 right shoulder, 6 back, 7 start, 8 left stick, 9 right stick, 10 guide, 11..14 d-pad
//   up, down, left, right, 15 misc, 16..19 paddles.
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_axis.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

union SDL_Event;
struct _SDL_GameController;

namespace sortie {

class InputScript;

struct InputConfig {
    std::vector<InputAxis> axes = DefaultInputAxes();
    // The first finger also acts as the mouse (position and left button).
    bool simulateMouseWithTouches = true;
    // The left mouse button and the mouse position also act as one finger.
    bool simulateTouchWithMouse = false;
    // Screen size in pixels until a window reports its own (> 0).
    int screenWidth = 1280;
    int screenHeight = 720;
};

class InputSystem final : public WorldSystem {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;

    SystemOrder order() const override { return SystemOrder::Input; }
    void PollInput(World& world) override;

    // --- configuration ---
    // Replaces the axis table and settings; axes are validated (std::invalid_argument).
    void Configure(InputConfig config);
    void SetAxes(std::vector<InputAxis> axes);
    const std::vector<InputAxis>& axes() const { return config_.axes; }
    void SetScreenSize(int widthPixels, int heightPixels);
    int screenWidth() const { return config_.screenWidth; }
    int screenHeight() const { return config_.screenHeight; }
    bool simulateMouseWithTouches() const { return config_.simulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool on);
    bool simulateTouchWithMouse() const { return config_.simulateTouchWithMouse; }
    void SetSimulateTouchWithMouse(bool on) { config_.simulateTouchWithMouse = on; }
    // Whether the device has a touch screen: SDL's touch devices unless set here.
    bool touchSupported() const;
    void SetTouchSupported(std::optional<bool> supported) { touchSupportedOverride_ = supported; }

    // --- scripted input ---
    // Plays `script` from the next frame on (its frame 0). Replaces a script already playing.
    void SetScript(std::shared_ptr<const InputScript> script);
    bool scriptFinished() const;
    // Called for a scripted UI action ("click", "Canvas/Menu/PlayButton"); the UI toolkit sets
    // it. Returns false when no such element exists (the script logs a warning).
    std::function<bool(std::string_view kind, std::string_view path)> onScriptedUiAction;

    // --- device side (takes effect at the next PollInput) ---
    // Feeds one SDL event (keyboard, text, mouse, wheel, touch, game controller, window size).
    void HandleEvent(const SDL_Event& event);
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void MoveMouseTo(Vec2 pixels);                               // position, origin bottom-left
    Vec2 pendingMousePosition() const { return pendingMouse_; }  // as last reported
    void MoveMouseBy(Vec2 pixels);  // movement for the mouse axes (x right, y up)
    void Scroll(Vec2 ticks);        // wheel: y up positive, x right positive
    void SetJoystickAxis(int joystick, int axis, float value);  // joystick 1..4, value -1..1
    void TouchDown(int fingerId, Vec2 pixels);
    void TouchMove(int fingerId, Vec2 pixels);
    void TouchUp(int fingerId, Vec2 pixels);
    void TouchCancel(int fingerId);
    void AddText(std::string_view utf8);
    // Makes GetAxis and GetAxisRaw of `name` read `value` until cleared with nullopt.
    void SetAxisOverride(std::string name, std::optional<float> value);

    // --- this frame's state ---
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const { return held_.any(); }
    bool anyKeyDown() const { return down_.any(); }
    // Named axes: smoothed (GetAxis) and without smoothing (GetAxisRaw), -1..1 for buttons and
    // sticks. An unknown name warns once and reads 0.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    // Named buttons: any button of an axis entry with that name.
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    // Pixels, origin bottom-left (z is 0); the screen centre while the cursor is locked.
    Vec3 mousePosition() const;
    Vec2 mouseDelta() const { return mouseDelta_; }         // pixels this frame, y up
    Vec2 mouseScrollDelta() const { return scrollDelta_; }  // wheel ticks this frame
    float JoystickAxis(int joystick, int axis) const;       // joystick 0 (any) or 1..4
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The i-th touch of this frame (0 <= i < touchCount); a default Touch outside.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    const std::string& inputString() const { return inputString_; }  // text typed this frame
    int64_t framesPolled() const { return framesPolled_; }

private:
    struct TouchSlot {
        int fingerId = 0;
        Vec2 pending{0, 0};    // where the finger is now
        Vec2 committed{0, 0};  // where it was at the last poll
        bool beganPending = true;
        int endPending = 0;  // 0 none, 1 ended, 2 canceled
        bool fromMouse = false;
        bool ended = false;  // reported as Ended or Canceled; removed at the next poll
    };
    struct Gamepad {
        _SDL_GameController* controller = nullptr;
        int32_t instanceId = -1;
    };

    void SetKeyState(KeyCode key, bool down);
    void SetMousePosition(Vec2 pixels);
    TouchSlot* FindLiveTouch(int fingerId);
    void BeginTouch(int fingerId, Vec2 pixels, bool fromMouse);
    void EndTouch(int fingerId, Vec2 pixels, int how);
    void CommitTouches();
    void UpdateAxes(float dt);
    void RebuildAxisIndex();
    const std::vector<int>* AxisEntries(std::string_view name) const;
    float EntryValue(size_t index, bool raw) const;
    float ButtonTarget(const InputAxis& a) const;
    bool AnyButton(std::string_view name, bool (InputSystem::*test)(KeyCode) const) const;
    int FreeFingerId() const;
    // SDL translation (sdl_input.cpp).
    Vec2 WindowToPixels(uint32_t windowId, float x, float y) const;
    void OpenGamepad(int deviceIndex);
    void CloseGamepad(int32_t instanceId);
    int GamepadSlot(int32_t instanceId) const;
    int SdlFingerId(int64_t touchId, int64_t fingerId, bool create);

    InputConfig config_;
    std::map<std::string, std::vector<int>, std::less<>> axisIndex_;
    std::vector<float> axisValues_;  // smoothed value per KeyOrMouseButton entry
    std::map<std::string, float, std::less<>> axisOverrides_;
    std::optional<bool> touchSupportedOverride_;

    // Pending (device) state and this frame's state.
    std::bitset<kKeyCodeCount> pendingHeld_, pendingDown_, pendingUp_;
    std::bitset<kKeyCodeCount> held_, down_, up_;
    Vec2 pendingMouse_{0, 0}, mouse_{0, 0};
    Vec2 pendingMouseDelta_{0, 0}, mouseDelta_{0, 0};
    Vec2 pendingScroll_{0, 0}, scrollDelta_{0, 0};
    std::array<std::array<float, kMaxJoystickAxes>, kMaxJoysticks> pendingJoy_{}, joy_{};
    std::vector<TouchSlot> slots_;
    std::vector<Touch> touches_;
    std::string pendingText_, inputString_;
    int mouseFinger_ = -1;    // finger played by the mouse, -1 when none
    int primaryFinger_ = -1;  // finger that plays the mouse, -1 when none

    std::shared_ptr<const InputScript> script_;
    int64_t scriptFrame_ = 0;  // frames of the script played
    size_t scriptCursor_ = 0;  // next event to apply
    int64_t framesPolled_ = 0;

    std::array<Gamepad, kMaxJoysticks> gamepads_{};
    struct SdlFinger {
        int64_t touchId, fingerId;
        int id;
    };
    std::vector<SdlFinger> sdlFingers_;
};

}  // namespace sortie
