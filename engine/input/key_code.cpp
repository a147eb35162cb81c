/*
 * Translates between key codes and their names, and computes the codes of mouse and joystick
 * buttons from button numbers. One table holds two names for each code. KeyCodeName reads it
 * directly by the code's number, while ParseKeyCode goes through a hash index that is built from
 * the table on first use, with some extra spellings added. The button functions do not use the
 * table; they add offsets to the first code of a block. Both the table lookup and the offsets
 * depend on the order of the KeyCode enum, so a change there has to be matched here.
 */
#include "engine/input/key_code.h"

#include <array>
#include <cctype>
#include <string>
#include <unordered_map>

namespace sortie {
namespace {

// One row of the name table. Both names lead to the same code when parsed, but only codeName is
// ever given back.
struct KeyNames {
    // Used to fill the name index. KeyCodeName does not look at it and relies on the row's
    // position instead.
    KeyCode code;
    // The enum's own spelling, such as "LeftShift". It may contain capitals, because NameIndex
    // lowers it before storing it.
    const char* codeName;
    // The spelling with spaces or symbols, such as "left shift" or "[0]". It is stored in the
    // index as written, so it has to be lower case here: ParseKeyCode lowers its input, and a
    // capital in this column could never match.
    const char* keyName;
};

// In enum order: kKeyNames[i].code == KeyCode(i).
constexpr KeyNames kKeyNames[] = {
    {KeyCode::None, "None", "none"},
    {KeyCode::Backspace, "Backspace", "backspace"},
    {KeyCode::Tab, "Tab", "tab"},
    {KeyCode::Clear, "Clear", "clear"},
    {KeyCode::Return, "Return", "return"},
    {KeyCode::Pause, "Pause", "pause"},
    {KeyCode::Escape, "Escape", "escape"},
    {KeyCode::Space, "Space", "space"},
    {KeyCode::Quote, "Quote", "'"},
    {KeyCode::Comma, "Comma", ","},
    {KeyCode::Minus, "Minus", "-"},
    {KeyCode::Period, "Period", "."},
    {KeyCode::Slash, "Slash", "/"},
    {KeyCode::Alpha0, "Alpha0", "0"},
    {KeyCode::Alpha1, "Alpha1", "1"},
    {KeyCode::Alpha2, "Alpha2", "2"},
    {KeyCode::Alpha3, "Alpha3", "3"},
    {KeyCode::Alpha4, "Alpha4", "4"},
    {KeyCode::Alpha5, "Alpha5", "5"},
    {KeyCode::Alpha6, "Alpha6", "6"},
    {KeyCode::Alpha7, "Alpha7", "7"},
    {KeyCode::Alpha8, "Alpha8", "8"},
    {KeyCode::Alpha9, "Alpha9", "9"},
    {KeyCode::Semicolon, "Semicolon", ";"},
    {KeyCode::Equals, "Equals", "="},
    {KeyCode::LeftBracket, "LeftBracket", "["},
    {KeyCode::Backslash, "Backslash", "\\"},
    {KeyCode::RightBracket, "RightBracket", "]"},
    {KeyCode::BackQuote, "BackQuote", "`"},
    {KeyCode::A, "A", "a"},
    {KeyCode::B, "B", "b"},
    {KeyCode::C, "C", "c"},
    {KeyCode::D, "D", "d"},
    {KeyCode::E, "E", "e"},
    {KeyCode::F, "F", "f"},
    {KeyCode::G, "G", "g"},
    {KeyCode::H, "H", "h"},
    {KeyCode::I, "I", "i"},
    {KeyCode::J, "J", "j"},
    {KeyCode::K, "K", "k"},
    {KeyCode::L, "L", "l"},
    {KeyCode::M, "M", "m"},
    {KeyCode::N, "N", "n"},
    {KeyCode::O, "O", "o"},
    {KeyCode::P, "P", "p"},
    {KeyCode::Q, "Q", "q"},
    {KeyCode::R, "R", "r"},
    {KeyCode::S, "S", "s"},
    {KeyCode::T, "T", "t"},
    {KeyCode::U, "U", "u"},
    {KeyCode::V, "V", "v"},
    {KeyCode::W, "W", "w"},
    {KeyCode::X, "X", "x"},
    {KeyCode::Y, "Y", "y"},
    {KeyCode::Z, "Z", "z"},
    {KeyCode::Delete, "Delete", "delete"},
    {KeyCode::Keypad0, "Keypad0", "[0]"},
    {KeyCode::Keypad1, "Keypad1", "[1]"},
    {KeyCode::Keypad2, "Keypad2", "[2]"},
    {KeyCode::Keypad3, "Keypad3", "[3]"},
    {KeyCode::Keypad4, "Keypad4", "[4]"},
    {KeyCode::Keypad5, "Keypad5", "[5]"},
    {KeyCode::Keypad6, "Keypad6", "[6]"},
    {KeyCode::Keypad7, "Keypad7", "[7]"},
    {KeyCode::Keypad8, "Keypad8", "[8]"},
    {KeyCode::Keypad9, "Keypad9", "[9]"},
    {KeyCode::KeypadPeriod, "KeypadPeriod", "[.]"},
    {KeyCode::KeypadDivide, "KeypadDivide", "[/]"},
    {KeyCode::KeypadMultiply, "KeypadMultiply", "[*]"},
    {KeyCode::KeypadMinus, "KeypadMinus", "[-]"},
    {KeyCode::KeypadPlus, "KeypadPlus", "[+]"},
    {KeyCode::KeypadEnter, "KeypadEnter", "enter"},
    {KeyCode::KeypadEquals, "KeypadEquals", "[=]"},
    {KeyCode::UpArrow, "UpArrow", "up"},
    {KeyCode::DownArrow, "DownArrow", "down"},
    {KeyCode::RightArrow, "RightArrow", "right"},
    {KeyCode::LeftArrow, "LeftArrow", "left"},
    {KeyCode::Insert, "Insert", "insert"},
    {KeyCode::Home, "Home", "home"},
    {KeyCode::End, "End", "end"},
    {KeyCode::PageUp, "PageUp", "page up"},
    {KeyCode::PageDown, "PageDown", "page down"},
    {KeyCode::F1, "F1", "f1"},
    {KeyCode::F2, "F2", "f2"},
    {KeyCode::F3, "F3", "f3"},
    {KeyCode::F4, "F4", "f4"},
    {KeyCode::F5, "F5", "f5"},
    {KeyCode::F6, "F6", "f6"},
    {KeyCode::F7, "F7", "f7"},
    {KeyCode::F8, "F8", "f8"},
    {KeyCode::F9, "F9", "f9"},
    {KeyCode::F10, "F10", "f10"},
    {KeyCode::F11, "F11", "f11"},
    {KeyCode::F12, "F12", "f12"},
    {KeyCode::Numlock, "Numlock", "numlock"},
    {KeyCode::CapsLock, "CapsLock", "caps lock"},
    {KeyCode::ScrollLock, "ScrollLock", "scroll lock"},
    {KeyCode::RightShift, "RightShift", "right shift"},
    {KeyCode::LeftShift, "LeftShift", "left shift"},
    {KeyCode::RightControl, "RightControl", "right ctrl"},
    {KeyCode::LeftControl, "LeftControl", "left ctrl"},
    {KeyCode::RightAlt, "RightAlt", "right alt"},
    {KeyCode::LeftAlt, "LeftAlt", "left alt"},
    {KeyCode::LeftCommand, "LeftCommand", "left cmd"},
    {KeyCode::RightCommand, "RightCommand", "right cmd"},
    {KeyCode::Help, "Help", "help"},
    {KeyCode::Print, "Print", "print screen"},
    {KeyCode::SysReq, "SysReq", "sys req"},
    {KeyCode::Menu, "Menu", "menu"},
    {KeyCode::Mouse0, "Mouse0", "mouse 0"},
    {KeyCode::Mouse1, "Mouse1", "mouse 1"},
    {KeyCode::Mouse2, "Mouse2", "mouse 2"},
    {KeyCode::Mouse3, "Mouse3", "mouse 3"},
    {KeyCode::Mouse4, "Mouse4", "mouse 4"},
    {KeyCode::Mouse5, "Mouse5", "mouse 5"},
    {KeyCode::Mouse6, "Mouse6", "mouse 6"},
    {KeyCode::JoystickButton0, "JoystickButton0", "joystick button 0"},
    {KeyCode::JoystickButton1, "JoystickButton1", "joystick button 1"},
    {KeyCode::JoystickButton2, "JoystickButton2", "joystick button 2"},
    {KeyCode::JoystickButton3, "JoystickButton3", "joystick button 3"},
    {KeyCode::JoystickButton4, "JoystickButton4", "joystick button 4"},
    {KeyCode::JoystickButton5, "JoystickButton5", "joystick button 5"},
    {KeyCode::JoystickButton6, "JoystickButton6", "joystick button 6"},
    {KeyCode::JoystickButton7, "JoystickButton7", "joystick button 7"},
    {KeyCode::JoystickButton8, "JoystickButton8", "joystick button 8"},
    {KeyCode::JoystickButton9, "JoystickButton9", "joystick button 9"},
    {KeyCode::JoystickButton10, "JoystickButton10", "joystick button 10"},
    {KeyCode::JoystickButton11, "JoystickButton11", "joystick button 11"},
    {KeyCode::JoystickButton12, "JoystickButton12", "joystick button 12"},
    {KeyCode::JoystickButton13, "JoystickButton13", "joystick button 13"},
    {KeyCode::JoystickButton14, "JoystickButton14", "joystick button 14"},
    {KeyCode::JoystickButton15, "JoystickButton15", "joystick button 15"},
    {KeyCode::JoystickButton16, "JoystickButton16", "joystick button 16"},
    {KeyCode::JoystickButton17, "JoystickButton17", "joystick button 17"},
    {KeyCode::JoystickButton18, "JoystickButton18", "joystick button 18"},
    {KeyCode::JoystickButton19, "JoystickButton19", "joystick button 19"},
    {KeyCode::Joystick1Button0, "Joystick1Button0", "joystick 1 button 0"},
    {KeyCode::Joystick1Button1, "Joystick1Button1", "joystick 1 button 1"},
    {KeyCode::Joystick1Button2, "Joystick1Button2", "joystick 1 button 2"},
    {KeyCode::Joystick1Button3, "Joystick1Button3", "joystick 1 button 3"},
    {KeyCode::Joystick1Button4, "Joystick1Button4", "joystick 1 button 4"},
    {KeyCode::Joystick1Button5, "Joystick1Button5", "joystick 1 button 5"},
    {KeyCode::Joystick1Button6, "Joystick1Button6", "joystick 1 button 6"},
    {KeyCode::Joystick1Button7, "Joystick1Button7", "joystick 1 button 7"},
    {KeyCode::Joystick1Button8, "Joystick1Button8", "joystick 1 button 8"},
    {KeyCode::Joystick1Button9, "Joystick1Button9", "joystick 1 button 9"},
    {KeyCode::Joystick1Button10, "Joystick1Button10", "joystick 1 button 10"},
    {KeyCode::Joystick1Button11, "Joystick1Button11", "joystick 1 button 11"},
    {KeyCode::Joystick1Button12, "Joystick1Button12", "joystick 1 button 12"},
    {KeyCode::Joystick1Button13, "Joystick1Button13", "joystick 1 button 13"},
    {KeyCode::Joystick1Button14, "Joystick1Button14", "joystick 1 button 14"},
    {KeyCode::Joystick1Button15, "Joystick1Button15", "joystick 1 button 15"},
    {KeyCode::Joystick1Button16, "Joystick1Button16", "joystick 1 button 16"},
    {KeyCode::Joystick1Button17, "Joystick1Button17", "joystick 1 button 17"},
    {KeyCode::Joystick1Button18, "Joystick1Button18", "joystick 1 button 18"},
    {KeyCode::Joystick1Button19, "Joystick1Button19", "joystick 1 button 19"},
    {KeyCode::Joystick2Button0, "Joystick2Button0", "joystick 2 button 0"},
    {KeyCode::Joystick2Button1, "Joystick2Button1", "joystick 2 button 1"},
    {KeyCode::Joystick2Button2, "Joystick2Button2", "joystick 2 button 2"},
    {KeyCode::Joystick2Button3, "Joystick2Button3", "joystick 2 button 3"},
    {KeyCode::Joystick2Button4, "Joystick2Button4", "joystick 2 button 4"},
    {KeyCode::Joystick2Button5, "Joystick2Button5", "joystick 2 button 5"},
    {KeyCode::Joystick2Button6, "Joystick2Button6", "joystick 2 button 6"},
    {KeyCode::Joystick2Button7, "Joystick2Button7", "joystick 2 button 7"},
    {KeyCode::Joystick2Button8, "Joystick2Button8", "joystick 2 button 8"},
    {KeyCode::Joystick2Button9, "Joystick2Button9", "joystick 2 button 9"},
    {KeyCode::Joystick2Button10, "Joystick2Button10", "joystick 2 button 10"},
    {KeyCode::Joystick2Button11, "Joystick2Button11", "joystick 2 button 11"},
    {KeyCode::Joystick2Button12, "Joystick2Button12", "joystick 2 button 12"},
    {KeyCode::Joystick2Button13, "Joystick2Button13", "joystick 2 button 13"},
    {KeyCode::Joystick2Button14, "Joystick2Button14", "joystick 2 button 14"},
    {KeyCode::Joystick2Button15, "Joystick2Button15", "joystick 2 button 15"},
    {KeyCode::Joystick2Button16, "Joystick2Button16", "joystick 2 button 16"},
    {KeyCode::Joystick2Button17, "Joystick2Button17", "joystick 2 button 17"},
    {KeyCode::Joystick2Button18, "Joystick2Button18", "joystick 2 button 18"},
    {KeyCode::Joystick2Button19, "Joystick2Button19", "joystick 2 button 19"},
    {KeyCode::Joystick3Button0, "Joystick3Button0", "joystick 3 button 0"},
    {KeyCode::Joystick3Button1, "Joystick3Button1", "joystick 3 button 1"},
    {KeyCode::Joystick3Button2, "Joystick3Button2", "joystick 3 button 2"},
    {KeyCode::Joystick3Button3, "Joystick3Button3", "joystick 3 button 3"},
    {KeyCode::Joystick3Button4, "Joystick3Button4", "joystick 3 button 4"},
    {KeyCode::Joystick3Button5, "Joystick3Button5", "joystick 3 button 5"},
    {KeyCode::Joystick3Button6, "Joystick3Button6", "joystick 3 button 6"},
    {KeyCode::Joystick3Button7, "Joystick3Button7", "joystick 3 button 7"},
    {KeyCode::Joystick3Button8, "Joystick3Button8", "joystick 3 button 8"},
    {KeyCode::Joystick3Button9, "Joystick3Button9", "joystick 3 button 9"},
    {KeyCode::Joystick3Button10, "Joystick3Button10", "joystick 3 button 10"},
    {KeyCode::Joystick3Button11, "Joystick3Button11", "joystick 3 button 11"},
    {KeyCode::Joystick3Button12, "Joystick3Button12", "joystick 3 button 12"},
    {KeyCode::Joystick3Button13, "Joystick3Button13", "joystick 3 button 13"},
    {KeyCode::Joystick3Button14, "Joystick3Button14", "joystick 3 button 14"},
    {KeyCode::Joystick3Button15, "Joystick3Button15", "joystick 3 button 15"},
    {KeyCode::Joystick3Button16, "Joystick3Button16", "joystick 3 button 16"},
    {KeyCode::Joystick3Button17, "Joystick3Button17", "joystick 3 button 17"},
    {KeyCode::Joystick3Button18, "Joystick3Button18", "joystick 3 button 18"},
    {KeyCode::Joystick3Button19, "Joystick3Button19", "joystick 3 button 19"},
    {KeyCode::Joystick4Button0, "Joystick4Button0", "joystick 4 button 0"},
    {KeyCode::Joystick4Button1, "Joystick4Button1", "joystick 4 button 1"},
    {KeyCode::Joystick4Button2, "Joystick4Button2", "joystick 4 button 2"},
    {KeyCode::Joystick4Button3, "Joystick4Button3", "joystick 4 button 3"},
    {KeyCode::Joystick4Button4, "Joystick4Button4", "joystick 4 button 4"},
    {KeyCode::Joystick4Button5, "Joystick4Button5", "joystick 4 button 5"},
    {KeyCode::Joystick4Button6, "Joystick4Button6", "joystick 4 button 6"},
    {KeyCode::Joystick4Button7, "Joystick4Button7", "joystick 4 button 7"},
    {KeyCode::Joystick4Button8, "Joystick4Button8", "joystick 4 button 8"},
    {KeyCode::Joystick4Button9, "Joystick4Button9", "joystick 4 button 9"},
    {KeyCode::Joystick4Button10, "Joystick4Button10", "joystick 4 button 10"},
    {KeyCode::Joystick4Button11, "Joystick4Button11", "joystick 4 button 11"},
    {KeyCode::Joystick4Button12, "Joystick4Button12", "joystick 4 button 12"},
    {KeyCode::Joystick4Button13, "Joystick4Button13", "joystick 4 button 13"},
    {KeyCode::Joystick4Button14, "Joystick4Button14", "joystick 4 button 14"},
    {KeyCode::Joystick4Button15, "Joystick4Button15", "joystick 4 button 15"},
    {KeyCode::Joystick4Button16, "Joystick4Button16", "joystick 4 button 16"},
    {KeyCode::Joystick4Button17, "Joystick4Button17", "joystick 4 button 17"},
    {KeyCode::Joystick4Button18, "Joystick4Button18", "joystick 4 button 18"},
    {KeyCode::Joystick4Button19, "Joystick4Button19", "joystick 4 button 19"},
};
// Catches a key code added without a row, or a row without a code. It compares only the counts:
// two rows in the wrong order would still compile, and KeyCodeName would then return the wrong
// name for both. A new code therefore needs its row at the same position as in the enum.
static_assert(std::size(kKeyNames) == kKeyCodeCount, "one name entry per key code");

// Lowers byte by byte, leaving digits, spaces and punctuation as they are: "Left Shift" becomes
// "left shift" and "[0]" stays "[0]". The result is a new string, so the caller's text is not
// changed.
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and a plain char can be negative for bytes outside ASCII.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Maps every accepted lower-case spelling to its code. Callers must lower the name before they
// search, as ParseKeyCode does.
const std::unordered_map<std::string, KeyCode>& NameIndex() {
    // A local static is set up once, on the first call, even when several threads arrive together.
    // After that the map is only read.
    static const auto* index = [] {
        // The map is never deleted, on purpose: names can then still be parsed while other static
        // objects are being destroyed at program exit.
        auto* m = new std::unordered_map<std::string, KeyCode>();
        for (const auto& k : kKeyNames) {
            // emplace keeps an entry that is already there. For many keys both names become the
            // same text, as with "Backspace" and "backspace", and the second insert then does
            // nothing. If two different keys ever shared a spelling, the earlier row would win
            // without any message.
            m->emplace(Lower(k.codeName), k.code);
            // Note that "enter" names the Enter key of the keypad; the main one is "return".
            m->emplace(k.keyName, k.code);
        }
        // Common spellings that name the same keys.
        m->emplace("keypad enter", KeyCode::KeypadEnter);
        // Spaces count in the lookup, so each spelling needs its own entry. The table already
        // gives "leftcontrol" and "left ctrl" for this key; these lines add "left control" and
        // "leftctrl", and the same for the right side. New spellings must be in lower case and
        // must not be a name already in the table, or emplace ignores them.
        m->emplace("left control", KeyCode::LeftControl);
        m->emplace("right control", KeyCode::RightControl);
        m->emplace("leftctrl", KeyCode::LeftControl);
        m->emplace("rightctrl", KeyCode::RightControl);
        m->emplace("esc", KeyCode::Escape);
        return m;
    }();
    return *index;
}

}  // namespace

// Returns the enum spelling, which ParseKeyCode turns back into the same code, so it suits text
// that is read in again. The view points at a string literal and stays valid for the whole run.
std::string_view KeyCodeName(KeyCode code) {
    const int i = static_cast<int>(code);
    // The range is checked before the table is read, since a cast can produce a KeyCode outside
    // the enum's list. Such a value gives "None", the same answer as KeyCode::None, so the caller
    // cannot tell the two apart by the name.
    return i >= 0 && i < kKeyCodeCount ? kKeyNames[i].codeName : "None";
}

// Accepts either name of a key in any mix of capitals: "LeftShift", "leftshift" and "Left Shift"
// all give KeyCode::LeftShift. The whole text has to match; spaces at the ends are not trimmed,
// and an empty name is not found.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    const auto& index = NameIndex();
    auto it = index.find(Lower(name));
    // An unknown name gives nullopt, while the name "none" is known and gives KeyCode::None.
    // Callers that need a real key have to test for both.
    if (it == index.end()) return std::nullopt;
    return it->second;
}

// Turns a button number counted from 0 into its code. A number out of range gives None, which
// InputSystem::SetKeyState ignores, so an unknown button presses nothing.
KeyCode MouseButtonKey(int button) {
    if (button < 0 || button >= kMouseButtonCount) return KeyCode::None;
    // Works because the Mouse codes follow each other in the enum: button 2 is two past Mouse0, so
    // Mouse2.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

// Joystick 0 means the unnumbered buttons, which stand for any gamepad; 1 to kMaxJoysticks select
// one gamepad. InputSystem::PressKey and ReleaseKey use both forms to keep the unnumbered button
// in step with the numbered ones.
KeyCode JoystickButtonKey(int button, int joystick) {
    // Without the check on button, a number that is too high would run into the next block: button
    // 20 of joystick 1 would come out as Joystick2Button0.
    if (button < 0 || button >= kJoystickButtonCount || joystick < 0 || joystick > kMaxJoysticks)
        return KeyCode::None;
    if (joystick == 0)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + button);
    // The numbered buttons form one block per joystick, one after the other, with 20 codes each.
    // Button 3 of joystick 2 is (2 - 1) * 20 + 3 = 23 past Joystick1Button0, which is
    // Joystick2Button3. PressKey and ReleaseKey undo this with a remainder, so the layout must
    // stay the same in both places.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Joystick1Button0) +
                                (joystick - 1) * kJoystickButtonCount + button);
}

}  // namespace sortie
