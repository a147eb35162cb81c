/*
 * Feeds keys, stick positions and mouse movement into an input system, runs whole frames and reads
 * the axes back by name. Input given between frames shows in the axis values only once a frame has
 * run, so each test sets it, calls Frame and then checks. The later tests need no world: they look
 * at the default axis table and at the loader that builds such a table from JSON.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "input_fixture.h"

namespace sortie::test {
namespace {

using InputAxes = InputTest;

// Default "Horizontal": sensitivity 3 and gravity 3 units a second, snap on; frames of 0.1 s.
TEST_F(InputAxes, KeyAxisRisesWithSensitivityAndFallsWithGravity) {
    input.PressKey(KeyCode::D);
    Frame();
    // One frame moves the value by 3 * 0.1 = 0.3, while the raw value goes straight to 1.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    Frame(2);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.9f, 1e-5f);
    Frame();
    // A fourth step would reach 1.2, so it stops at exactly 1.
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f) << "clamped at the target";
    input.ReleaseKey(KeyCode::D);
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.7f, 1e-5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
    // From 0.7 the steps lead to 0.4 and 0.1; the last would pass zero, and stops on it.
    Frame(3);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputAxes, SnapJumpsToZeroWhenTheOppositeWayIsPressed) {
    input.PressKey(KeyCode::RightArrow);
    Frame(2);
    ASSERT_NEAR(input.GetAxis("Horizontal"), 0.6f, 1e-5f);
    input.ReleaseKey(KeyCode::RightArrow);
    input.PressKey(KeyCode::LeftArrow);
    Frame();
    // The value first drops from 0.6 to 0 and then takes one step of 0.3 the other way. Without
    // snap it would be at 0.3.
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-5f);
}

TEST_F(InputAxes, WithoutSnapTheValueTravelsBackThroughZero) {
    InputAxis a;
    a.name = "Throttle";
    a.positiveButton = "w";
    a.negativeButton = "s";
    a.sensitivity = 2;
    a.gravity = 2;
    // Snap is left at its default, which is off.
    input.SetAxes({a});
    input.PressKey(KeyCode::W);
    Frame(3);
    ASSERT_NEAR(input.GetAxis("Throttle"), 0.6f, 1e-5f);
    input.ReleaseKey(KeyCode::W);
    input.PressKey(KeyCode::S);
    Frame();
    // At 2 units a second a frame is worth 0.2, so 0.6 goes to 0.4 and keeps its sign for now.
    EXPECT_NEAR(input.GetAxis("Throttle"), 0.4f, 1e-5f);
}

TEST_F(InputAxes, OppositeButtonsTogetherCancel) {
    input.PressKey(KeyCode::A);
    input.PressKey(KeyCode::D);
    Frame();
    // The two directions add up to zero, whichever key was pressed first.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputAxes, JoystickAxisDeadZoneInvertAndSensitivity) {
    struct Case {
        float dead, sensitivity;
        bool invert;
        float stick, expected;
    };
    // Past the dead zone the stick value is used as it is, not stretched to fill the range: 0.5
    // stays 0.5 with a dead zone of 0.19. Sensitivity multiplies it, so -0.25 * 2 = -0.5, and
    // invert flips the sign.
    const Case cases[] = {
        {0.19f, 1, false, 0.1f, 0.0f},  // inside the dead zone
        {0.19f, 1, false, 0.5f, 0.5f},   {0.19f, 1, true, 0.5f, -0.5f},
        {0.0f, 2, false, -0.25f, -0.5f}, {0.19f, 1, false, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        InputAxis a;
        a.name = "Stick";
        a.type = AxisType::JoystickAxis;
        a.axis = 3;
        a.dead = c.dead;
        a.sensitivity = c.sensitivity;
        a.invert = c.invert;
        input.SetAxes({a});
        // Joysticks count from 1 and their axes from 0, so this sets the fourth axis of the first
        // stick.
        input.SetJoystickAxis(1, 3, c.stick);
        Frame();
        EXPECT_NEAR(input.GetAxis("Stick"), c.expected, 1e-5f) << "stick " << c.stick;
        // A stick has no rise or fall over time: after one frame both readings hold the full
        // value, and sensitivity and invert act on the raw one too.
        EXPECT_NEAR(input.GetAxisRaw("Stick"), c.expected, 1e-5f);
    }
}

TEST_F(InputAxes, AxisOfAnyJoystickIsTheLargestAndOneJoystickReadsOnlyItself) {
    input.SetJoystickAxis(1, 0, 0.3f);
    input.SetJoystickAxis(2, 0, -0.8f);
    Frame();
    // Largest means farthest from zero, with the sign kept, so -0.8 wins over 0.3.
    EXPECT_NEAR(input.GetAxis("Gamepad Horizontal"), -0.8f, 1e-5f);
    EXPECT_NEAR(input.JoystickAxis(1, 0), 0.3f, 1e-5f);
}

TEST_F(InputAxes, EntriesSharingANameReportTheLargest) {
    input.SetJoystickAxis(1, 0, 0.5f);  // gamepad "Horizontal"
    input.PressKey(KeyCode::A);         // keyboard "Horizontal", -0.3 after one frame
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-5f);
    Frame(2);
    // After three frames the key has reached -0.9 and outweighs the stick's 0.5, so the winner can
    // change while both are held.
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.9f, 1e-5f);
}

TEST_F(InputAxes, MouseAxesAreThisFramesMovementTimesSensitivity) {
    // Movements within a frame add up: 20 + 10 on x, and -10 + 0 on y.
    input.MoveMouseBy({20, -10});
    input.MoveMouseBy({10, 0});
    input.Scroll({0, 2});
    Frame();
    EXPECT_NEAR(input.GetAxis("Mouse X"), 3.0f, 1e-5f);  // 30 px * 0.1
    EXPECT_NEAR(input.GetAxisRaw("Mouse Y"), -1.0f, 1e-5f);
    EXPECT_NEAR(input.GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
    // The scroll delta is the plain amount, without the sensitivity that makes the axis read 0.2.
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 2));
    Frame();
    // Movement counts for one frame only; with no new movement the axis is back at 0.
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputAxes, AxisGravityUsesUnscaledTime) {
    world.time().timeScale = 0;  // a paused game still reads its menus
    input.PressKey(KeyCode::D);
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f);
}

TEST_F(InputAxes, UnknownAxisWarnsOnceAndReadsZero) {
    LogCapture log;
    EXPECT_EQ(input.GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(input.GetButton("Nope"));
    // The axis and the button lookup share one warning for the name, so code that asks every frame
    // does not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Nope\""), 1);
}

TEST(InputAxisTable, DefaultsHoldTheNamesTheGameReads) {
    const auto axes = DefaultInputAxes();
    auto has = [&](const std::string& name) {
        return std::any_of(axes.begin(), axes.end(), [&](const auto& a) { return a.name == name; });
    };
    // A name absent from the table reads 0 with a warning instead of failing, so a gap would
    // otherwise show only in play.
    for (const char* name :
         {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y",
          "Mouse ScrollWheel", "Submit", "Cancel", "Gamepad Horizontal", "Gamepad Vertical",
          "Gamepad 3rd axis", "Gamepad 8th axis", "Gamepad 11th axis", "Gamepad 19th axis"})
        EXPECT_TRUE(has(name)) << name;
    // The index counts from 0 and the name from 1, with the ordinal ending to match: 2 gives 3rd,
    // 20 gives 21st.
    EXPECT_EQ(GamepadAxisName(2), "Gamepad 3rd axis");
    EXPECT_EQ(GamepadAxisName(3), "Gamepad 4th axis");
    EXPECT_EQ(GamepadAxisName(20), "Gamepad 21st axis");
}

TEST(InputAxisTable, LoadsEntriesFromJson) {
    const auto axes = LoadInputAxes(nlohmann::json::parse(R"([
        {"name": "Horizontal", "negativeButton": "left", "positiveButton": "right",
         "altNegativeButton": "a", "altPositiveButton": "d", "gravity": 3, "sensitivity": 3,
         "snap": true, "dead": 0.001},
        {"name": "Gamepad 4th axis", "type": "JoystickAxis", "axis": 3, "joyNum": 1,
         "invert": true}
    ])"));
    ASSERT_EQ(axes.size(), 2u);
    // Key names are turned into codes while loading, so "left" is already the arrow key here.
    EXPECT_EQ(axes[0].negative, KeyCode::LeftArrow);
    EXPECT_EQ(axes[0].altPositive, KeyCode::D);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[1].type, AxisType::JoystickAxis);
    EXPECT_EQ(axes[1].axis, 3);
    EXPECT_EQ(axes[1].joyNum, 1);
    EXPECT_TRUE(axes[1].invert);
}

TEST(InputAxisTable, BadEntriesGiveErrorsNamingEntryAndField) {
    // Pairs of JSON text and a piece of the message it must cause. A misspelt field is refused,
    // not ignored, and so is a value outside its range: axis 19 would be a 20th joystick axis.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"a": 1})", "expected an array"},
        {R"([3])", "inputAxes[0]: expected an object"},
        {R"([{"positiveButton": "w"}])", "inputAxes[0]: name is missing"},
        {R"([{"name": "X", "positivebutton": "w"}])", "positivebutton"},
        {R"([{"name": "X", "positiveButton": "spce"}])", "unknown key name \"spce\""},
        {R"([{"name": "X", "gravity": "fast"}])", "gravity: expected a number"},
        {R"([{"name": "X", "type": "Wheel"}])", "type"},
        {R"([{"name": "X", "type": "JoystickAxis", "axis": 19}])", "joystick axis"},
        {R"([{"name": "X", "type": "MouseMovement", "axis": 3}])", "mouse axis"},
        {R"([{"name": "X", "joyNum": 5}])", "joyNum"},
        {R"([{"name": "X", "dead": 2}])", "dead"},
        {R"([{"name": "A"}, {"name": "B", "snap": 1}])", "inputAxes[1] (\"B\"): snap"},
    };
    for (const auto& [json, expected] : cases) {
        try {
            LoadInputAxes(nlohmann::json::parse(json));
            // Records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << json;
        } catch (const std::invalid_argument& e) {
            // Only part of the message is compared, so its wording may change around the entry and
            // field names.
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos)
                << e.what() << " / wanted: " << expected;
        }
    }
}

}  // namespace
}  // namespace sortie::test
