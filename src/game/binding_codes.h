#pragma once
// The binding enumerations of the game's settings: keyboard and mouse keys, gamepad buttons
// and axes, which deflection of an axis counts as a press, and the IK marker drawing mode.
// Values are the ones stored in settings files; do not renumber.
#include "src/game/helper.h"

namespace sortie {

// LeftMouseButton..MiddleMouseButton map to mouse buttons 0..2, the rest to the key of the
// same name (_1.._9, _0 are the digit row). None binds no key (an action's unused second key).
enum class Helper::KeyBoardCodes : int {
    None = -1,
    LeftMouseButton = 0,
    RightMouseButton = 1,
    MiddleMouseButton = 2,
    Q = 3,
    W = 4,
    E = 5,
    R = 6,
    T = 7,
    Y = 8,
    U = 9,
    I = 10,
    O = 11,
    P = 12,
    A = 13,
    S = 14,
    D = 15,
    F = 16,
    G = 17,
    H = 18,
    J = 19,
    K = 20,
    L = 21,
    Z = 22,
    X = 23,
    C = 24,
    V = 25,
    B = 26,
    N = 27,
    M = 28,
    _1 = 29,
    _2 = 30,
    _3 = 31,
    _4 = 32,
    _5 = 33,
    _6 = 34,
    _7 = 35,
    _8 = 36,
    _9 = 37,
    _0 = 38,
    Space = 39,
    Backspace = 40,
    LeftShift = 41,
    RightShift = 42,
    LeftCtrl = 43,
    RightCtrl = 44,
    LeftAlt = 45,
    RightAlt = 46,
    Tab = 47,
    Escape = 48,
    UpArrow = 49,
    DownArrow = 50,
    RightArrow = 51,
    LeftArrow = 52,
};
inline constexpr int kKeyBoardCodesCount = 53;  // None not counted

// 0..19: button N of any gamepad; 20..38: gamepad axes 0..18 used as buttons.
enum class Helper::GamepadCodes : int {
    JoystickButton0 = 0,
    JoystickButton1,
    JoystickButton2,
    JoystickButton3,
    JoystickButton4,
    JoystickButton5,
    JoystickButton6,
    JoystickButton7,
    JoystickButton8,
    JoystickButton9,
    JoystickButton10,
    JoystickButton11,
    JoystickButton12,
    JoystickButton13,
    JoystickButton14,
    JoystickButton15,
    JoystickButton16,
    JoystickButton17,
    JoystickButton18,
    JoystickButton19,
    XAxis = 20,
    YAxis,
    _3rdAxis,
    _4thAxis,
    _5thAxis,
    _6thAxis,
    _7thAxis,
    _8thAxis,
    _9thAxis,
    _10thAxis,
    _11thAxis,
    _12thAxis,
    _13thAxis,
    _14thAxis,
    _15thAxis,
    _16thAxis,
    _17thAxis,
    _18thAxis,
    _19thAxis,
};
inline constexpr int kGamepadCodesCount = 39;
inline constexpr int kFirstGamepadAxisCode = 20;

// Gamepad axes 0..18 (see the numbering in engine/input/input_system.h).
enum class Helper::GamepadAxes : int {
    XAxis = 0,
    YAxis,
    _3rdAxis,
    _4thAxis,
    _5thAxis,
    _6thAxis,
    _7thAxis,
    _8thAxis,
    _9thAxis,
    _10thAxis,
    _11thAxis,
    _12thAxis,
    _13thAxis,
    _14thAxis,
    _15thAxis,
    _16thAxis,
    _17thAxis,
    _18thAxis,
    _19thAxis,
};
inline constexpr int kGamepadAxesCount = 19;

// Which deflection of an axis bound as a button counts as pressed.
enum class Helper::AxisButtonValue : int { Plus = 0, Minus = 1, Both = 2 };

enum class Helper::CubeSolid : int { Solid = 0, Wire = 1 };

}  // namespace sortie
