/*
 * Follows touches through their phases and checks the two emulations, finger as mouse and mouse as
 * finger. Finger events are queued on the input and become visible at the next Frame, where each
 * finger has a single phase and a delta measured from the frame before. A finger that ends or is
 * canceled stays listed for that one frame and is gone in the next. Both emulations are switched
 * through the static Input calls.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace sortie::test {
namespace {

using InputTouches = InputTest;

TEST_F(InputTouches, AFingerGoesThroughItsPhasesAndLeavesAfterEnded) {
    input.TouchDown(0, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // This is a copy of the touch, so it has to be fetched again after each Frame.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(100, 200));
    EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    input.TouchMove(0, {110, 190});
    // Two moves in one frame merge into one. The delta runs from the last polled position, (130 -
    // 100, 180 - 200) = (30, -20), not from the move before.
    input.TouchMove(0, {130, 180});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vec2(130, 180));
    EXPECT_EQ(t.deltaPosition, Vec2(30, -20)) << "movement since the last frame";

    input.TouchUp(0, {135, 180});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    // The place of release counts as movement too: 135 - 130 = 5.
    EXPECT_EQ(t.deltaPosition, Vec2(5, 0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTouches, AFingerDownAndUpInsideOneFrameStillBeginsAndThenEnds) {
    input.TouchDown(3, {10, 10});
    input.TouchUp(3, {10, 10});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // A touch has one phase at a time, so unlike a key tap the end cannot share the frame with the
    // beginning and is put off until this one.
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTouches, SeveralFingersKeepTheirIdsAndACanceledOneEndsAsCanceled) {
    input.TouchDown(0, {10, 10});
    input.TouchDown(1, {500, 10});
    Frame();
    input.TouchCancel(0);
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
    // The canceled finger leaves the list, so finger 1 moves down to index 0. Callers should
    // follow a finger by its id, not its index.
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(5).fingerId, 0) << "out of range reads a default touch";
}

TEST_F(InputTouches, TheFirstFingerPlaysTheMouse) {
    input.TouchDown(0, {100, 50});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 50, 0));
    input.TouchDown(1, {700, 50});  // a second finger does not move the mouse
    input.TouchMove(0, {120, 50});
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vec3(120, 50, 0));
    // The move is 120 - 100 = 20 pixels, which at 0.1 per pixel reads 2.0.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 2.0f, 1e-5f);
    input.TouchUp(0, {120, 50});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTouches, MouseEmulationCanBeSwitchedOff) {
    Input::SetSimulateMouseWithTouches(false);
    EXPECT_FALSE(Input::simulateMouseWithTouches());
    input.TouchDown(0, {100, 50});
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTouches, SwitchingEmulationOffMidTouchReleasesTheMouseButton) {
    input.TouchDown(0, {100, 50});
    Frame();
    ASSERT_TRUE(Input::GetMouseButton(0));
    // The button is held on the finger's behalf. Without a release here it would stay down, since
    // the finger no longer drives the mouse.
    Input::SetSimulateMouseWithTouches(false);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTouches, TheMouseCanStandInForOneFinger) {
    Input::SetSimulateTouchWithMouse(true);
    EXPECT_TRUE(Input::simulateTouchWithMouse());
    input.MoveMouseTo({40, 60});
    input.PressKey(KeyCode::Mouse0);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(40, 60));
    // Standing in for a finger does not use up the click: the mouse button still reads as held.
    EXPECT_TRUE(input.GetKey(KeyCode::Mouse0));
    input.MoveMouseTo({50, 60});
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(10, 0));
    input.ReleaseKey(KeyCode::Mouse0);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.MoveMouseTo({90, 90});  // no button: no finger
    // The first frame drops the ended finger, and the move without a button must not start
    // another.
    Frame(2);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTouches, TouchSupportCanBeForcedForTests) {
    EXPECT_FALSE(Input::touchSupported()) << "no touch screen without a video subsystem";
    input.SetTouchSupported(true);
    EXPECT_TRUE(Input::touchSupported());
}

}  // namespace
}  // namespace sortie::test
