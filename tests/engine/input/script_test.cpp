/*
 * Drives the input system from JSON scripts instead of a device. A script is parsed, handed to
 * SetScript and then played one script frame for each poll, and the tests read the outcome through
 * the same calls that gameplay code uses. Entries can press keys, hold axis values, move the
 * mouse, sticks and touches, type text, or send UI actions to a hook. The last tests cover the
 * errors for bad entries and for files that cannot be loaded, which arrive as
 * std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "input_fixture.h"

namespace sortie::test {
namespace {

using nlohmann::json;
using InputScripted = InputTest;

// The text must be valid JSON, since json::parse throws before InputScript sees it. The second
// argument of Parse names the source in error messages.
std::shared_ptr<const InputScript> Make(const char* text) {
    return std::make_shared<const InputScript>(InputScript::Parse(json::parse(text), "test"));
}

TEST_F(InputScripted, KeysGoDownAndUpOnTheirFrames) {
    // Frame 4 is listed before frames 2 and 3 on purpose: entries play by their frame number, not
    // by their place in the list.
    input.SetScript(Make(R"({"frames": [
        {"frame": 4, "release": "W"},
        {"frame": 2, "press": "W"},
        {"frame": 3, "tap": "space"}
    ]})"));
    std::vector<int> downW, heldW, upW, tapSpace;
    // The script is given before the first poll, so f equals the script's frame number. W is
    // pressed on 2 and released on 4, so it reads as held on 2 and 3, and the release frame no
    // longer counts as held.
    for (int f = 0; f < 6; ++f) {
        Frame();
        if (Input::GetKeyDown(KeyCode::W)) downW.push_back(f);
        if (Input::GetKey(KeyCode::W)) heldW.push_back(f);
        if (Input::GetKeyUp(KeyCode::W)) upW.push_back(f);
        // A tap presses and releases within one frame, so both edges must show up together.
        if (Input::GetKeyDown(KeyCode::Space) && Input::GetKeyUp(KeyCode::Space))
            tapSpace.push_back(f);
    }
    EXPECT_EQ(downW, std::vector<int>({2}));
    EXPECT_EQ(heldW, std::vector<int>({2, 3}));
    EXPECT_EQ(upW, std::vector<int>({4}));
    EXPECT_EQ(tapSpace, std::vector<int>({3}));
    // The last entry is on frame 4 and the loop has polled frames 0 to 5, so nothing is left to
    // play.
    EXPECT_TRUE(input.scriptFinished());
}

TEST_F(InputScripted, FramesCountFromWhenTheScriptIsGiven) {
    Frame(10);
    input.SetScript(Make(R"({"frames": [{"frame": 0, "press": "Mouse0"}]})"));
    // Ten frames have already gone by, yet this poll is script frame 0, because counting starts at
    // SetScript.
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputScripted, AxisValuesHoldUntilCleared) {
    input.SetScript(Make(R"({"frames": [
        {"frame": 1, "axis": "Mouse X", "value": 0.5},
        {"frame": 3, "axis": "Mouse X", "value": null}
    ]})"));
    // The value set on frame 1 also covers frame 2, which has no entry, and the null on frame 3
    // hands the axis back to its idle 0.
    std::vector<float> values;
    for (int f = 0; f < 4; ++f) {
        Frame();
        values.push_back(Input::GetAxis("Mouse X"));
    }
    EXPECT_EQ(values, std::vector<float>({0, 0.5f, 0.5f, 0}));
}

TEST_F(InputScripted, MouseMovesAndTouchesFollowTheScript) {
    input.SetScript(Make(R"({"frames": [
        {"frame": 0, "mouse": {"x": 100, "y": 100}},
        {"frame": 1, "mouse": {"x": 110, "y": 95}},
        {"frame": 2, "touch": {"id": 0, "phase": "Began", "x": 100, "y": 200}},
        {"frame": 3, "touch": {"id": 0, "phase": "Moved", "x": 150, "y": 200}},
        {"frame": 4, "touch": {"id": 0, "phase": "Ended", "x": 150, "y": 210}},
        {"frame": 4, "text": "hi"},
        {"frame": 4, "scroll": -1}
    ]})"));
    // With emulation on, the scripted finger would also play the mouse and mix with the scripted
    // mouse moves.
    Input::SetSimulateMouseWithTouches(false);
    // Plays frames 0 and 1. The mouse goes from (100, 100) to (110, 95), a move of 10 and -5
    // pixels, and at 0.1 per pixel the axes read 1.0 and -0.5.
    Frame(2);
    EXPECT_EQ(Input::mousePosition(), Vec3(110, 95, 0));
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.5f, 1e-5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    // The delta is the move since the previous frame: 150 - 100 = 50 across, and no change in
    // height.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(50, 0));
    // Frame 4 has three entries, and all of them take effect in this one poll.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::inputString(), "hi");
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, -1));
}

// A scripted stick reaches the named gamepad axes the way a device's does: through the axis
// table's joystick entries, on its own joystick or on "any".
TEST_F(InputScripted, GamepadAxesMoveLikeAStick) {
    input.SetScript(Make(R"({"frames": [
        {"frame": 1, "gamepad": {"axis": 1, "value": 0.8}},
        {"frame": 1, "gamepad": {"axis": 0, "value": -0.5, "joystick": 2}},
        {"frame": 3, "gamepad": {"axis": 1, "value": 0}}
    ]})"));
    std::vector<float> vertical;
    for (int f = 0; f < 4; ++f) {
        Frame();
        vertical.push_back(Input::GetAxisRaw("Gamepad Vertical"));
    }
    // The raw axis takes the stick's value without smoothing and keeps it on frame 2, until the
    // entry on frame 3 sets it to 0.
    EXPECT_EQ(vertical, std::vector<float>({0, 0.8f, 0.8f, 0}));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Gamepad Horizontal"), -0.5f);
    // The entry named joystick 2, so axis 0 of joystick 1 must stay at rest even though "Gamepad
    // Horizontal" reads the value.
    EXPECT_FLOAT_EQ(input.JoystickAxis(2, 0), -0.5f);
    EXPECT_FLOAT_EQ(input.JoystickAxis(1, 0), 0);
}

TEST_F(InputScripted, UiActionsGoToTheHookOnTheirFrame) {
    std::vector<std::string> calls;
    // The hook gets "click" as its kind from a click entry, and the "action" text from a ui entry.
    // Returning false reports that the path was not handled, which leads to the warning counted
    // below.
    input.onScriptedUiAction = [&](std::string_view kind, std::string_view path) {
        calls.push_back(std::string(kind) + " " + std::string(path) + " @" +
                        std::to_string(input.framesPolled()));
        return path != "Canvas/Missing";
    };
    input.SetScript(Make(R"({"frames": [
        {"frame": 2, "click": "Canvas/Menu/PlayButton"},
        {"frame": 3, "ui": {"action": "submit", "path": "Canvas/Missing"}}
    ]})"));
    LogCapture log;
    Frame(4);
    EXPECT_EQ(calls, std::vector<std::string>(
                         {"click Canvas/Menu/PlayButton @2", "submit Canvas/Missing @3"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Canvas/Missing"), 1);
}

TEST_F(InputScripted, AClickWithoutAUiToolkitWarns) {
    // No hook is set here, so the click has nowhere to go and must leave a warning with its path
    // instead of vanishing.
    input.SetScript(Make(R"({"frames": [{"frame": 0, "click": "Canvas/Play"}]})"));
    LogCapture log;
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Canvas/Play"), 1);
}

// What a gameplay component reads in its Update.
class Pilot : public Behaviour {
public:
    std::vector<int64_t> jumps;  // frames where "Jump" went down
    float lastHorizontal = 0;
    void Update() override {
        // Input has to be polled before components update, or this edge would be seen a frame late
        // and the expected frames would shift.
        if (Input::GetButtonDown("Jump")) jumps.push_back(world().time().frameCount);
        lastHorizontal = Input::GetAxisRaw("Horizontal");
    }
};

TEST_F(InputScripted, ComponentsSeeScriptedInputInTheirUpdate) {
    auto* pilot = world.CreateObject("Pilot")->AddComponent<Pilot>();
    input.SetScript(Make(R"({"frames": [
        {"frame": 1, "tap": "space"},
        {"frame": 3, "press": "a"},
        {"frame": 4, "press": "JoystickButton3"}
    ]})"));
    Frame(6);
    // Script frames count from 0 and world frames from 1, so the tap on 1 is seen on 2, and the
    // gamepad button pressed on 4 is seen on 5.
    EXPECT_EQ(pilot->jumps, std::vector<int64_t>({2, 5})) << "world frames count from 1";
    // "a" is pressed on script frame 3 and never released, so the last Update still reads full
    // left.
    EXPECT_EQ(pilot->lastHorizontal, -1.0f);
}

TEST(InputScriptErrors, BadScriptsNameTheEntryAndTheFault) {
    // Each pair holds a script with a fault and a piece of text its message must contain. Together
    // they pin the format: an object with "frames", a non-negative "frame" in each entry, exactly
    // one action, no unknown fields, and stick values within -1..1.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "expected {\"frames\""},
        {R"({"frames": [], "speed": 2})", "unknown field \"speed\""},
        {R"({"frames": [{"press": "W"}]})", "frames[0]: \"frame\""},
        {R"({"frames": [{"frame": -1, "press": "W"}]})", "frames[0]: \"frame\""},
        {R"({"frames": [{"frame": 1}]})", "frames[0]: no action"},
        {R"({"frames": [{"frame": 1, "press": "W"}, {"frame": 2, "press": "Wq"}]})",
         "frames[1]: unknown key \"Wq\""},
        {R"({"frames": [{"frame": 1, "press": "W", "release": "W"}]})", "one action"},
        {R"({"frames": [{"frame": 1, "press": "W", "hold": 3}]})", "unknown field \"hold\""},
        {R"({"frames": [{"frame": 1, "axis": "Mouse X"}]})", "needs a \"value\""},
        {R"({"frames": [{"frame": 1, "touch": {"id": 0, "phase": "Tapped", "x": 1, "y": 1}}]})",
         "touch phase"},
        {R"({"frames": [{"frame": 1, "touch": {"id": 0, "phase": "Began"}}]})", "\"x\""},
        {R"({"frames": [{"frame": 1, "click": ""}]})", "\"click\""},
        {R"({"frames": [{"frame": 1, "scroll": "up"}]})", "\"scroll\""},
        {R"({"frames": [{"frame": 1, "gamepad": {"axis": 19, "value": 1}}]})", "\"axis\""},
        {R"({"frames": [{"frame": 1, "gamepad": {"axis": 1, "value": 1.5}}]})", "-1..1"},
        {R"({"frames": [{"frame": 1, "gamepad": {"axis": 1}}]})", "\"value\""},
        {R"({"frames": [{"frame": 1, "gamepad": {"axis": 1, "value": 1, "joystick": 5}}]})",
         "\"joystick\""},
        {R"({"frames": [{"frame": 1, "gamepad": {"axis": 1, "value": 1, "pad": 1}}]})",
         "unknown field \"pad\""},
    };
    for (const auto& [text, expected] : cases) {
        try {
            InputScript::Parse(json::parse(text), "bad.json");
            // Reached when Parse accepts the script. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::invalid_argument& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("input script bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(expected), std::string::npos) << msg << " / wanted: " << expected;
        }
    }
}

TEST(InputScriptErrors, FilesThatCannotBeReadOrParsed) {
    const std::string dir = ::testing::TempDir();
    const std::string missing = dir + "/no_such_script.json";
    EXPECT_THROW(
        {
            try {
                // The inner handler checks that the message names the path, then rethrows so that
                // EXPECT_THROW still sees the exception and its type.
                InputScript::Load(missing);
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
                throw;
            }
        },
        std::invalid_argument);
    const std::string broken = dir + "/broken_script.json";
    // The temporary stream closes at the end of this statement, so the cut-off text is on disk
    // before Load opens the file.
    std::ofstream(broken) << "{\"frames\": [";
    try {
        InputScript::Load(broken);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        // The JSON library's own parse error is not a std::invalid_argument, so Load has to
        // translate it for this handler to catch it.
        EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
    }
    const std::string good = dir + "/good_script.json";
    std::ofstream(good) << R"({"frames": [{"frame": 3, "press": "Escape"}]})";
    EXPECT_EQ(InputScript::Load(good).lastFrame(), 3);
    std::remove(broken.c_str());
    std::remove(good.c_str());
}

}  // namespace
}  // namespace sortie::test
