/*
 * Checks how key, button and text input turns into readable state. A test queues presses, releases
 * and text on the fixture's input, and Frame then polls them, so what a test reads belongs to the
 * last poll. Down and up are edges that last for one poll, while held carries over until the
 * release. The static Input calls read the same state through the current world, and the last test
 * covers them when there is no world.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "input_fixture.h"

namespace sortie::test {
namespace {

using InputKeys = InputTest;

TEST_F(InputKeys, NothingIsVisibleBeforeTheNextPoll) {
    input.PressKey(KeyCode::W);
    // The press is still queued here, so even the held state stays false until Frame polls it.
    EXPECT_FALSE(input.GetKey(KeyCode::W));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::W));
    Frame();
    EXPECT_TRUE(input.GetKey(KeyCode::W));
}

TEST_F(InputKeys, DownAndUpLastOneFrameHeldLastsUntilRelease) {
    input.PressKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
    // Three more polls drop the down edge after its single frame but leave the held state alone.
    Frame(3);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.ReleaseKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    Frame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
}

TEST_F(InputKeys, PressAndReleaseInsideOneFrameReportBoth) {
    input.PressKey(KeyCode::E);
    input.ReleaseKey(KeyCode::E);
    // One poll takes in both events. The edges are recorded separately from the held state, so a
    // tap shorter than a frame is not lost although held ends up false.
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::E));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::E));
    EXPECT_FALSE(input.GetKey(KeyCode::E));
    Frame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::E));
    EXPECT_FALSE(input.GetKeyUp(KeyCode::E));
}

TEST_F(InputKeys, RepeatedPressesAndStrayReleasesChangeNothing) {
    input.PressKey(KeyCode::A);
    Frame();
    input.PressKey(KeyCode::A);  // auto-repeat
    Frame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::A));
    input.ReleaseKey(KeyCode::B);  // never pressed
    Frame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::B));
}

TEST_F(InputKeys, StaticInputReadsTheCurrentWorld) {
    input.PressKey(KeyCode::LeftShift);
    input.PressKey(KeyCode::Mouse1);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    // Key names match in either spelling, "left shift" or "LeftShift", and mouse button 1 is the
    // key Mouse1.
    EXPECT_TRUE(Input::GetKey("left shift"));
    EXPECT_TRUE(Input::GetKeyDown("LeftShift"));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputKeys, UnknownKeyNameWarnsOnceAndReadsUp) {
    LogCapture log;
    EXPECT_FALSE(Input::GetKey("no such key"));
    EXPECT_FALSE(Input::GetKey("no such key"));
    // Both lookups fail, but the second one stays silent, so polling a bad name each frame does
    // not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning, "no such key"), 1);
}

TEST_F(InputKeys, NamedButtonsComeFromTheAxisTable) {
    input.PressKey(KeyCode::Mouse0);  // "Fire1" alt button
    Frame();
    EXPECT_TRUE(input.GetButton("Fire1"));
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_FALSE(input.GetButton("Jump"));
    input.ReleaseKey(KeyCode::Mouse0);
    input.PressKey(KeyCode::JoystickButton3);  // gamepad "Jump"
    // Both events land in one poll, so "Fire1" goes up in the same frame as "Jump" goes down.
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
}

TEST_F(InputKeys, AJoystickButtonAlsoReadsAsThatButtonOfAnyJoystick) {
    input.PressKey(KeyCode::Joystick1Button17);
    input.PressKey(KeyCode::Joystick2Button17);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::JoystickButton17));
    input.ReleaseKey(KeyCode::Joystick1Button17);
    Frame();
    // The shared button stays held while one joystick still holds its own button 17, and its up
    // edge waits for the last release.
    EXPECT_TRUE(input.GetKey(KeyCode::JoystickButton17)) << "joystick 2 still holds it";
    input.ReleaseKey(KeyCode::Joystick2Button17);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::JoystickButton17));
    EXPECT_FALSE(input.GetKey(KeyCode::JoystickButton17));
}

TEST_F(InputKeys, TextTypedThisFrame) {
    input.AddText("ab");
    input.AddText("c");
    Frame();
    // Text from separate calls is joined in arrival order and lasts for one poll.
    EXPECT_EQ(Input::inputString(), "abc");
    Frame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST(InputWithoutWorld, ReadsNeutralWithoutAWorld) {
    // A world left alive by another test would answer the reads below, so its absence is checked
    // first.
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace sortie::test
