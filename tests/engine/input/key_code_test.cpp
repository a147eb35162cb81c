/*
 * Checks the mapping between key codes and their names in both directions, and the helpers that
 * turn button numbers into codes. Names outside the known set give an empty result, and numbers
 * out of range give KeyCode::None.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/key_code.h"

namespace sortie {
namespace {

TEST(InputKeyCode, EveryCodeNameParsesBackToItsCode) {
    // Relies on the codes running from 0 without gaps. If two codes shared a name, at least one
    // would parse back as the other and fail here.
    for (int i = 0; i < kKeyCodeCount; ++i) {
        const auto code = static_cast<KeyCode>(i);
        const std::string name(KeyCodeName(code));
        auto parsed = ParseKeyCode(name);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(*parsed, code) << name;
    }
}

TEST(InputKeyCode, KeyNamesAndSpellings) {
    // Upper and lower case are equal, and names work with or without spaces. Near twins stay
    // apart: "1" is the top row and "[1]" the keypad, "return" the main key and "enter" the
    // keypad's.
    const std::pair<const char*, KeyCode> cases[] = {
        {"space", KeyCode::Space},
        {"SPACE", KeyCode::Space},
        {"left shift", KeyCode::LeftShift},
        {"LeftShift", KeyCode::LeftShift},
        {"w", KeyCode::W},
        {"1", KeyCode::Alpha1},
        {"[1]", KeyCode::Keypad1},
        {"left", KeyCode::LeftArrow},
        {"left ctrl", KeyCode::LeftControl},
        {"return", KeyCode::Return},
        {"enter", KeyCode::KeypadEnter},
        {"escape", KeyCode::Escape},
        {"Mouse0", KeyCode::Mouse0},
        {"mouse 2", KeyCode::Mouse2},
        {"joystick button 17", KeyCode::JoystickButton17},
        {"JoystickButton0", KeyCode::JoystickButton0},
        {"joystick 1 button 1", KeyCode::Joystick1Button1},
        {"Joystick4Button19", KeyCode::Joystick4Button19},
    };
    for (const auto& [name, code] : cases) {
        auto parsed = ParseKeyCode(name);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(*parsed, code) << name;
    }
    // Button 20 and joystick 5 lie just past the last valid ones, 19 and 4.
    for (const char* bad : {"", "spacebar", "mouse 7", "joystick button 20", "joystick 5 button 0"})
        EXPECT_FALSE(ParseKeyCode(bad)) << bad;
}

TEST(InputKeyCode, ButtonHelpersStayInRange) {
    EXPECT_EQ(MouseButtonKey(1), KeyCode::Mouse1);
    EXPECT_EQ(MouseButtonKey(7), KeyCode::None);
    // The button comes first and the joystick second; without a joystick the code is the one not
    // tied to a particular stick.
    EXPECT_EQ(JoystickButtonKey(17), KeyCode::JoystickButton17);
    EXPECT_EQ(JoystickButtonKey(1, 1), KeyCode::Joystick1Button1);
    EXPECT_EQ(JoystickButtonKey(19, 4), KeyCode::Joystick4Button19);
    EXPECT_EQ(JoystickButtonKey(20), KeyCode::None);
    EXPECT_EQ(JoystickButtonKey(0, 5), KeyCode::None);
}

}  // namespace
}  // namespace sortie
