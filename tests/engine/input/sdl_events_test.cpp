// SDL events fed to the input system by hand, as the window's event pump hands them over.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "input_fixture.h"

namespace sortie::test {
namespace {

// Builds SDL events by hand and passes them straight to HandleEvent, so no window is needed.
// Events start zeroed, and a helper fills in just the fields its kind of event uses.
class InputSdlEvents : public InputTest {
protected:
    // The size is needed to flip y and to scale finger positions, and the expected pixels below
    // are worked out from 800 by 600.
    void SetUp() override { input.SetScreenSize(800, 600); }
    void Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        input.HandleEvent(e);
    }
    // A `which` of 0 stands for an ordinary mouse, while SDL_TOUCH_MOUSEID marks mouse events that
    // SDL makes up from touches.
    void Motion(int x, int y, int dx, int dy, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        input.HandleEvent(e);
    }
    void Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        input.HandleEvent(e);
    }
    // SDL gives finger positions as fractions of the window, so x and y run from 0 to 1 with y
    // growing downward.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.HandleEvent(e);
    }
};

TEST_F(InputSdlEvents, KeysByCodeRepeatsIgnoredTextKept) {
    Key(SDL_KEYDOWN, SDLK_a);
    Key(SDL_KEYDOWN, SDLK_LSHIFT);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "A");
    input.HandleEvent(text);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(input.GetKey(KeyCode::LeftShift));
    EXPECT_EQ(input.inputString(), "A");
    Key(SDL_KEYDOWN, SDLK_a, true);
    // SDL sends no text event for backspace, so the key press itself has to add "\b" to the typed
    // text.
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    Frame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::A));
    EXPECT_EQ(input.inputString(), "\b");
    Key(SDL_KEYUP, SDLK_a);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::A));
}

TEST_F(InputSdlEvents, MouseInPixelsFromTheBottomLeftAndButtonsInOrder) {
    Motion(10, 20, 4, 2);
    // SDL numbers the middle button 2 and the right one 3, but here right is Mouse1 and middle is
    // Mouse2, so the two must be swapped.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 20);
    Frame();
    // y is flipped against the height, 600 - 20 = 580. The axes use the relative motion at 0.1 per
    // pixel: 4 gives 0.4, and 2 downward gives -0.2.
    EXPECT_EQ(input.mousePosition(), Vec3(10, 580, 0));
    EXPECT_NEAR(input.GetAxis("Mouse X"), 0.4f, 1e-5f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), -0.2f, 1e-5f) << "SDL's y grows downward";
    EXPECT_TRUE(input.GetKey(KeyCode::Mouse1));
    EXPECT_TRUE(input.GetKey(KeyCode::Mouse2));
    EXPECT_FALSE(input.GetKey(KeyCode::Mouse0));
}

TEST_F(InputSdlEvents, SdlsOwnMouseCopiesOfTouchesAreIgnored) {
    // The finger events already report the touch, so counting SDL's mouse copy too would apply it
    // twice.
    Motion(300, 300, 50, 0, SDL_TOUCH_MOUSEID);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 300, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_FALSE(input.GetKey(KeyCode::Mouse0));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputSdlEvents, FingersBecomeSmallIdsInPixelsFromTheBottomLeft) {
    Finger(SDL_FINGERDOWN, 987654, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 123456, 0.75f, 0.5f);
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    // 0.25 * 800 = 200 across, and (1 - 0.25) * 600 = 450 up from the bottom.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(200, 450));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    Finger(SDL_FINGERUP, 987654, 0.25f, 0.25f);
    // The first frame reports the finger as ended, and the second drops it and frees id 0.
    Frame(2);
    Finger(SDL_FINGERDOWN, 555, 0.5f, 0.5f);  // the freed id is reused
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    // Touches are listed in order of arrival, not by id, so the new finger comes second although
    // it has id 0.
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputSdlEvents, WheelTicks) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The integer wheel field stays 0, so the fraction shows that the precise value is the one
    // read.
    e.wheel.preciseY = 1.5f;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    input.HandleEvent(e);
    Frame();
    EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, 1.5f));
}

TEST_F(InputSdlEvents, LockedCursorReadsAtTheScreenCentreHeadless) {
    Motion(10, 20, 0, 0);
    Cursor::SetLockState(CursorLockMode::Locked);
    Frame();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_EQ(input.mousePosition(), Vec3(400, 300, 0));
    Cursor::SetLockState(CursorLockMode::None);
    // No frame is polled after unlocking: the lock just covers the real position, which was kept
    // underneath and shows again at once.
    EXPECT_EQ(input.mousePosition(), Vec3(10, 580, 0));
    Cursor::SetVisible(false);
    EXPECT_FALSE(Cursor::visible());
    Cursor::SetVisible(true);
}

TEST(InputCursor, AMalformedImageIsRefused) {
    LogCapture log;
    CursorImage image;
    image.width = 4;
    image.height = 4;
    // A 4 by 4 image needs 4 * 4 * 4 = 64 bytes of RGBA, so 10 bytes are refused and no custom
    // image is set.
    image.rgba.assign(10, 255);
    Cursor::SetCursor(&image);
    EXPECT_FALSE(Cursor::hasCustomImage());
    EXPECT_EQ(log.Count(LogLevel::Error, "RGBA"), 1);
    image.rgba.assign(4 * 4 * 4, 255);
    Cursor::SetCursor(&image, {0, 0});
    EXPECT_TRUE(Cursor::hasCustomImage());
    Cursor::SetCursor(nullptr);
    EXPECT_FALSE(Cursor::hasCustomImage());
}

}  // namespace
}  // namespace sortie::test
