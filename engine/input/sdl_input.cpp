// InputSystem's SDL side: translating SDL events into the device-side calls, and gamepads
// through SDL's game controller mapping.
#include <SDL.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "engine/input/input_system.h"

namespace sortie {
namespace {

// Turns SDL events into calls on the input state. HandleEvent is the entry point: it maps SDL's
// keys, buttons and axes to the engine's numbers through the helper functions here, converts
// positions to pixels with a bottom-left origin, and hands the result to calls such as PressKey,
// MoveMouseTo, TouchDown and SetJoystickAxis. Two tables carry state between events: gamepads_,
// whose slot index plus one is the joystick number, and sdlFingers_, which ties SDL's finger ids
// to small ones. A gamepad's buttons and axes count only after its added event has opened a slot,
// and a finger's moves only after its down event. Keys without a mapping become KeyCode::None.
KeyCode FromSdlKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_CLEAR:
            return KeyCode::Clear;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_0:
            return KeyCode::Alpha0;
        case SDLK_1:
            return KeyCode::Alpha1;
        case SDLK_2:
            return KeyCode::Alpha2;
        case SDLK_3:
            return KeyCode::Alpha3;
        case SDLK_4:
            return KeyCode::Alpha4;
        case SDLK_5:
            return KeyCode::Alpha5;
        case SDLK_6:
            return KeyCode::Alpha6;
        case SDLK_7:
            return KeyCode::Alpha7;
        case SDLK_8:
            return KeyCode::Alpha8;
        case SDLK_9:
            return KeyCode::Alpha9;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_b:
            return KeyCode::B;
        case SDLK_c:
            return KeyCode::C;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_e:
            return KeyCode::E;
        case SDLK_f:
            return KeyCode::F;
        case SDLK_g:
            return KeyCode::G;
        case SDLK_h:
            return KeyCode::H;
        case SDLK_i:
            return KeyCode::I;
        case SDLK_j:
            return KeyCode::J;
        case SDLK_k:
            return KeyCode::K;
        case SDLK_l:
            return KeyCode::L;
        case SDLK_m:
            return KeyCode::M;
        case SDLK_n:
            return KeyCode::N;
        case SDLK_o:
            return KeyCode::O;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_q:
            return KeyCode::Q;
        case SDLK_r:
            return KeyCode::R;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_t:
            return KeyCode::T;
        case SDLK_u:
            return KeyCode::U;
        case SDLK_v:
            return KeyCode::V;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_x:
            return KeyCode::X;
        case SDLK_y:
            return KeyCode::Y;
        case SDLK_z:
            return KeyCode::Z;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_1:
            return KeyCode::Keypad1;
        case SDLK_KP_2:
            return KeyCode::Keypad2;
        case SDLK_KP_3:
            return KeyCode::Keypad3;
        case SDLK_KP_4:
            return KeyCode::Keypad4;
        case SDLK_KP_5:
            return KeyCode::Keypad5;
        case SDLK_KP_6:
            return KeyCode::Keypad6;
        case SDLK_KP_7:
            return KeyCode::Keypad7;
        case SDLK_KP_8:
            return KeyCode::Keypad8;
        case SDLK_KP_9:
            return KeyCode::Keypad9;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        case SDLK_F3:
            return KeyCode::F3;
        case SDLK_F4:
            return KeyCode::F4;
        case SDLK_F5:
            return KeyCode::F5;
        case SDLK_F6:
            return KeyCode::F6;
        case SDLK_F7:
            return KeyCode::F7;
        case SDLK_F8:
            return KeyCode::F8;
        case SDLK_F9:
            return KeyCode::F9;
        case SDLK_F10:
            return KeyCode::F10;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_F12:
            return KeyCode::F12;
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_HELP:
            return KeyCode::Help;
        case SDLK_PRINTSCREEN:
            return KeyCode::Print;
        case SDLK_SYSREQ:
            return KeyCode::SysReq;
        case SDLK_MENU:
            return KeyCode::Menu;
        default:
            return KeyCode::None;
    }
}

// SDL game controller buttons in the order of our joystick button numbers.
int ButtonNumber(Uint8 sdlButton) {
    // Numbers 11 to 14, the d-pad, are ordinary buttons here, and HandleEvent also feeds them to
    // the two d-pad axes. A button outside the list gives -1, which HandleEvent drops before it
    // builds a key from the number.
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 6;
        case SDL_CONTROLLER_BUTTON_START:
            return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 9;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 13;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 14;
        case SDL_CONTROLLER_BUTTON_MISC1:
            return 15;
        case SDL_CONTROLLER_BUTTON_PADDLE1:
            return 16;
        case SDL_CONTROLLER_BUTTON_PADDLE2:
            return 17;
        case SDL_CONTROLLER_BUTTON_PADDLE3:
            return 18;
        case SDL_CONTROLLER_BUTTON_PADDLE4:
            return 19;
        default:
            return -1;
    }
}

// SDL game controller axes to our axis numbers and signs (sticks read +1 up).
bool AxisNumber(Uint8 sdlAxis, int& axis, float& sign) {
    // The sign starts at +1 so that only the two vertical sticks need to change it: SDL reports
    // those as positive when pulled down. On a false return the axis is left unwritten, so a
    // caller must test the result before reading it.
    sign = 1;
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            axis = 0;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            axis = 1;
            sign = -1;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            axis = 2;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            axis = 3;
            sign = -1;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            axis = 4;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            axis = 5;
            return true;
        default:
            return false;
    }
}

// These follow the six axes that AxisNumber hands out (0 to 5), so d-pad values never overwrite a
// stick or trigger. SDL sends the d-pad as buttons, and HandleEvent sets these axes from them.
constexpr int kDpadXAxis = 6;
constexpr int kDpadYAxis = 7;

}  // namespace

bool InputSystem::touchSupported() const {
    // An override that has been set wins, even when it holds false. Otherwise the answer is true
    // only if SDL's video subsystem is running and lists at least one touch device; the device
    // count isn't asked for before video is up.
    if (touchSupportedOverride_) return *touchSupportedOverride_;
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

Vec2 InputSystem::WindowToPixels(uint32_t windowId, float x, float y) const {
    // SDL reports window points, top-left origin; we report pixels, bottom-left origin.
    float scaleX = 1, scaleY = 1;
    // The two sizes differ on high-DPI displays. The scale stays 1 when video isn't initialised,
    // the window id is unknown or any size is zero, which also keeps the divisions below from
    // dividing by zero.
    if (SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GetWindowSizeInPixels(w, &pw, &ph);
        if (ww > 0 && wh > 0 && pw > 0 && ph > 0) {
            scaleX = float(pw) / float(ww);
            scaleY = float(ph) / float(wh);
        }
    }
    // The y value is scaled first and flipped after, because the screen height is in pixels. With
    // a window of 800x600 points and 1600x1200 pixels, and a screen height of 1200, the point
    // (100, 50) becomes (200, 1100).
    return Vec2(x * scaleX, float(config_.screenHeight) - y * scaleY);
}

// Linear search for the slot whose open controller has this SDL instance id, or -1. The controller
// test comes first so that the id left in a free slot can't match.
int InputSystem::GamepadSlot(int32_t instanceId) const {
    for (int i = 0; i < kMaxJoysticks; ++i)
        if (gamepads_[i].controller && gamepads_[i].instanceId == instanceId) return i;
    return -1;
}

// Takes a device index, which is only SDL's current position in its device list, and stores the
// instance id, which stays the same while the device is connected and is what later events carry.
void InputSystem::OpenGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A device that already has a slot is left alone, so a repeated added event can't open it
    // twice and take up a second slot.
    if (GamepadSlot(id) >= 0) return;
    // The first free slot is taken, so a gamepad plugged in after another was removed can inherit
    // the removed one's joystick number. The warning below the loop is reached only when no slot
    // is free.
    for (auto& g : gamepads_) {
        if (g.controller) continue;
        g.controller = SDL_GameControllerOpen(deviceIndex);
        // On failure the controller pointer is still null, so the slot stays free for the next
        // attempt.
        if (!g.controller) {
            Log::Warning(std::string("Cannot open a gamepad: ") + SDL_GetError());
            return;
        }
        g.instanceId = id;
        return;
    }
    Log::WarningOnce("input too many gamepads", "More than 4 gamepads: the others are ignored");
}

// Takes an instance id, not a device index. An id without a slot, such as that of a gamepad that
// was ignored because the slots were full, does nothing.
void InputSystem::CloseGamepad(int32_t instanceId) {
    const int slot = GamepadSlot(instanceId);
    if (slot < 0) return;
    // Once the slot is emptied, no later event can find it, so a button held or a stick tilted at
    // the moment of unplugging would stay that way. All buttons are released and all axes zeroed
    // while the slot number is still known.
    for (int b = 0; b < kJoystickButtonCount; ++b) ReleaseKey(JoystickButtonKey(b, slot + 1));
    for (int a = 0; a < kMaxJoystickAxes; ++a) SetJoystickAxis(slot + 1, a, 0);
    SDL_GameControllerClose(gamepads_[slot].controller);
    gamepads_[slot] = Gamepad{};
}

// Finds or creates the small id for an SDL finger. The touch device and finger ids are compared
// together, so equal finger ids on two devices stay separate. With create false, an unknown finger
// gives -1 and nothing is added.
int InputSystem::SdlFingerId(int64_t touchId, int64_t fingerId, bool create) {
    for (auto it = sdlFingers_.begin(); it != sdlFingers_.end(); ++it)
        if (it->touchId == touchId && it->fingerId == fingerId) return it->id;
    if (!create) return -1;
    int id = FreeFingerId();
    // Raising the id can run into an entry already passed in the same sweep, so sweeps repeat
    // until one finds no clash. If FreeFingerId gives 0 and the list holds ids 1 then 0, the first
    // sweep ends at 1, the second at 2, and the third confirms 2.
    for (bool clash = true; clash;) {  // also skip ids of SDL fingers not yet committed
        clash = false;
        for (const auto& f : sdlFingers_)
            if (f.id == id) clash = true, ++id;
    }
    sdlFingers_.push_back({touchId, fingerId, id});
    return id;
}

void InputSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // SDL's text input events carry no backspace or return, so these are added to the text
            // from the key events.
            if (down && (e.key.keysym.sym == SDLK_BACKSPACE)) AddText("\b");
            if (down && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                AddText("\n");
            // This comes after the text lines on purpose: holding backspace keeps adding to the
            // text with each repeat, while PressKey sees just the first press.
            if (e.key.repeat) break;
            const KeyCode k = FromSdlKey(e.key.keysym.sym);
            if (down)
                PressKey(k);
            else
                ReleaseKey(k);
            break;
        }
        case SDL_TEXTINPUT:
            AddText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // we emulate the mouse ourselves
            MoveMouseTo(WindowToPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y)));
            // Relative motion is passed on separately from the position. SDL's y grows downwards,
            // so its sign is turned to match the bottom-left origin.
            MoveMouseBy(Vec2(float(e.motion.xrel), -float(e.motion.yrel)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL numbers left 1, middle 2, right 3, then extra buttons.
            static const int kOrder[] = {-1, 0, 2, 1, 3, 4, 5, 6};
            // The table swaps middle and right: SDL's 2 becomes 2 and its 3 becomes 1. The bound
            // equals the table's length, so higher button numbers never index past its end.
            const int b = e.button.button < 8 ? kOrder[e.button.button] : -1;
            // The position is updated before the button, so the press or release happens where the
            // event occurred even if no motion event came first.
            MoveMouseTo(WindowToPixels(e.button.windowID, float(e.button.x), float(e.button.y)));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                PressKey(MouseButtonKey(b));
            else
                ReleaseKey(MouseButtonKey(b));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With flipped ("natural") scrolling SDL reports the opposite sign, and multiplying by
            // -1 gives both settings the same direction. The precise values keep fractions of a
            // wheel step.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Scroll(Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's touches made of the mouse
            // Finger coordinates are 0..1 across the window, top-left origin.
            const Vec2 p(e.tfinger.x * float(config_.screenWidth),
                         (1.0f - e.tfinger.y) * float(config_.screenHeight));
            // Only a down event may create an id. A move or lift from a finger that was never seen
            // going down yields -1 and is dropped.
            const int id =
                SdlFingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN)
                TouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                TouchMove(id, p);
            else {
                TouchUp(id, p);
                // The entry goes once TouchUp has used its id. The next down event of the same SDL
                // finger then counts as a new touch and is given an id afresh.
                std::erase_if(sdlFingers_, [&](const SdlFinger& f) { return f.id == id; });
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In the added event "which" is a device index, while in the removed event below it is
            // an instance id, so the two calls take different kinds of number.
            OpenGamepad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseGamepad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int slot = GamepadSlot(e.cbutton.which);
            const int b = ButtonNumber(e.cbutton.button);
            // Events from a gamepad without a slot and buttons without a number stop here, so the
            // calls below get a valid slot and button.
            if (slot < 0 || b < 0) break;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down)
                PressKey(JoystickButtonKey(b, slot + 1));
            else
                ReleaseKey(JoystickButtonKey(b, slot + 1));
            // The d-pad also reads as two axes.
            const float v = down ? 1.0f : 0.0f;
            // Up and right give +1, down and left -1, and a release sets the axis back to zero.
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    SetJoystickAxis(slot + 1, kDpadYAxis, v);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    SetJoystickAxis(slot + 1, kDpadYAxis, -v);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    SetJoystickAxis(slot + 1, kDpadXAxis, -v);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    SetJoystickAxis(slot + 1, kDpadXAxis, v);
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int slot = GamepadSlot(e.caxis.which);
            int axis;
            float sign;
            if (slot < 0 || !AxisNumber(e.caxis.axis, axis, sign)) break;
            // SDL's range is -32768 to 32767, so the lowest value divides to slightly below -1 and
            // is clamped. A left stick pushed fully up reads -32768, becomes -1 and, with the sign
            // of -1, ends as +1. Triggers run from 0 to 1.
            const float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            SetJoystickAxis(slot + 1, axis, v * sign);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN) {
                // The size is asked for in pixels because the event itself carries it in window
                // points. A window that no longer exists gives null and is skipped.
                if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
                    int pw = 0, ph = 0;
                    SDL_GetWindowSizeInPixels(w, &pw, &ph);
                    SetScreenSize(pw, ph);
                }
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                Cursor::Reapply();
            }
            break;
        default:
            break;
    }
}

}  // namespace sortie
