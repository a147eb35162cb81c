#include "src/game/virtual_stick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"
#include "src/game/helper.h"

namespace sortie {
namespace {

constexpr Vec2 kScreen{1920, 1080};

Touch At(int finger, Vec2 p, TouchPhase phase, Vec2 delta = Vec2(0)) {
    return Touch{finger, p, delta, phase};
}

// A knob and an outline on a 1920 x 1080 canvas, and the stick's state.
class VirtualStick : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegisterUITypes();
        world.MakeCurrent();
        ui().SetScreenSize(kScreen);
        canvas = Helper::NewCanvas("Controls", {1920, 1080}, nullptr);
        outline =
            Helper::NewUIElement("Outline", &canvas->transform(), {0, 0}, {200, 200}, Vec3(1));
        knob = Helper::NewUIElement("Knob", &canvas->transform(), {0, 0}, {80, 80}, Vec3(1));
        ui().UpdateCanvases();
    }
    ui::UiSystem& ui() { return world.System<ui::UiSystem>(); }

    bool Run(std::vector<Touch> touches, StickKind kind = StickKind::Controller,
             std::function<bool(Vec2)> overUi = nullptr) {
        frameTouches = std::move(touches);
        StickFrame frame{frameTouches, kScreen, std::move(overUi)};
        const bool deflected =
            MobileJoystick(kind, frame, knob, outline, touchId, range, pointA, pointB, direction);
        ui().UpdateCanvases();
        return deflected;
    }
    Vec2 Screen(GameObject* go) { return Vec2(go->transform().position()); }

    World world;
    ui::Canvas* canvas = nullptr;
    GameObject* outline = nullptr;
    GameObject* knob = nullptr;
    std::vector<Touch> frameTouches;
    int touchId = -1;
    int range = 120;
    Vec2 pointA{0}, pointB{0}, direction{0};
};

TEST_F(VirtualStick, ClampsToStickRange) {
    const Vec2 start{300, 200};
    EXPECT_FALSE(Run({At(0, start, TouchPhase::Began)}));
    EXPECT_EQ(touchId, 0);
    EXPECT_EQ(pointA, start);
    EXPECT_TRUE(knob->activeSelf());
    EXPECT_TRUE(outline->activeSelf());
    EXPECT_NEAR(glm::length(Screen(outline) - start), 0, 1e-3);

    struct Case {
        Vec2 offset, expectedDirection;
    } cases[] = {
        {{240, 0}, {1, 0}},              // twice the range: length 1, knob at the range
        {{0, 60}, {0, 0.5f}},            // inside: as it is
        {{-300, -400}, {-0.6f, -0.8f}},  // clamped along its direction (still inside the area)
    };
    for (const Case& c : cases) {
        // Keep the finger inside the lower-left quarter.
        const Vec2 from = c.offset.y < 0 ? Vec2{500, 480} : start;
        touchId = -1;
        Run({At(0, from, TouchPhase::Began)});
        EXPECT_TRUE(Run({At(0, from + c.offset, TouchPhase::Moved)}));
        EXPECT_NEAR(direction.x, c.expectedDirection.x, 1e-4) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(direction.y, c.expectedDirection.y, 1e-4) << c.offset.x << "," << c.offset.y;
        EXPECT_LE(glm::length(direction), 1 + 1e-5);
        EXPECT_EQ(pointB, from + c.offset);
        const float knobDistance = glm::length(Screen(knob) - from);
        EXPECT_NEAR(knobDistance, std::min(glm::length(c.offset), float(range)), 1e-2);
    }
}

TEST_F(VirtualStick, KeepsItsFinger) {
    Run({At(0, {300, 200}, TouchPhase::Began)});
    Run({At(0, {360, 200}, TouchPhase::Moved)});
    EXPECT_NEAR(direction.x, 0.5f, 1e-5);
    // A second finger in the area does not take the stick or move it.
    Run({At(0, {360, 200}, TouchPhase::Stationary), At(1, {100, 100}, TouchPhase::Began)});
    EXPECT_EQ(touchId, 0);
    EXPECT_EQ(pointA, Vec2(300, 200));
    EXPECT_NEAR(direction.x, 0.5f, 1e-5);
    Run({At(0, {360, 200}, TouchPhase::Stationary), At(1, {100, 300}, TouchPhase::Moved)});
    EXPECT_NEAR(direction.x, 0.5f, 1e-5);
    EXPECT_NEAR(direction.y, 0, 1e-5);
    // Leaving the area keeps the last direction until the finger returns or lifts.
    Run({At(0, {1500, 200}, TouchPhase::Moved)});
    EXPECT_NEAR(direction.x, 0.5f, 1e-5);
    Run({At(0, {300, 140}, TouchPhase::Moved)});
    EXPECT_NEAR(direction.y, -0.5f, 1e-5);
    Run({At(0, {300, 140}, TouchPhase::Ended)});
    EXPECT_EQ(touchId, -1);
    EXPECT_EQ(direction, Vec2(0));
    EXPECT_FALSE(knob->activeSelf());
    EXPECT_FALSE(outline->activeSelf());
    // Free again: the next finger takes it.
    Run({At(1, {200, 100}, TouchPhase::Began)});
    EXPECT_EQ(touchId, 1);
}

// Pushing the stick up drags the finger out of the lower half; the stick keeps its direction
// there, and so must still report the deflection that the character's walking flags follow.
TEST_F(VirtualStick, AFingerOutsideTheAreaStillDeflects) {
    Run({At(0, {300, 480}, TouchPhase::Began)});
    EXPECT_TRUE(Run({At(0, {300, 530}, TouchPhase::Moved)}));
    EXPECT_TRUE(Run({At(0, {300, 640}, TouchPhase::Moved)})) << "above the half line";
    EXPECT_NEAR(direction.y, 50.0f / 120.0f, 1e-5);
    EXPECT_TRUE(Run({At(0, {300, 640}, TouchPhase::Stationary)}));
    Run({At(0, {300, 640}, TouchPhase::Ended)});
    EXPECT_EQ(direction, Vec2(0));
    EXPECT_FALSE(Run({})) << "released";
    // A finger that landed and never moved is not deflected, wherever it goes.
    Run({At(1, {300, 480}, TouchPhase::Began)});
    EXPECT_FALSE(Run({At(1, {300, 700}, TouchPhase::Moved)}));
}

// A finger whose end no frame saw (it lifted while the game was paused and the stick was
// not run) neither keeps the stick nor its direction, nor the look.
TEST_F(VirtualStick, AFingerThatIsGoneReleasesTheStickAndTheLook) {
    Run({At(0, {300, 200}, TouchPhase::Began)});
    Run({At(0, {360, 200}, TouchPhase::Moved)});
    ASSERT_NEAR(direction.x, 0.5f, 1e-5);
    EXPECT_FALSE(Run({}));
    EXPECT_EQ(touchId, -1);
    EXPECT_EQ(direction, Vec2(0));
    // Another finger down, the owner gone: the new one may take the stick.
    Run({At(0, {300, 200}, TouchPhase::Began)});
    Run({At(0, {360, 200}, TouchPhase::Moved)});
    Run({At(1, {1500, 900}, TouchPhase::Began)});  // elsewhere: the stick is hidden
    EXPECT_EQ(touchId, -1);
    EXPECT_EQ(direction, Vec2(0));
    EXPECT_FALSE(knob->activeSelf());
    Run({At(1, {1500, 900}, TouchPhase::Stationary), At(2, {200, 100}, TouchPhase::Began)});
    EXPECT_EQ(touchId, 2);

    int look = -1;
    TouchLook(std::vector{At(2, {1500, 500}, TouchPhase::Began)}, kScreen, look, false);
    ASSERT_EQ(look, 2);
    TouchLook(std::vector{At(0, {1600, 500}, TouchPhase::Began)}, kScreen, look, false);
    EXPECT_EQ(look, 0) << "the look is free again for the next finger";
}

TEST_F(VirtualStick, ActivationAreas) {
    struct Case {
        StickKind kind;
        Vec2 p;
        TouchPhase phase;
        bool overUi;
        bool takes;
    } cases[] = {
        {StickKind::Controller, {100, 100}, TouchPhase::Began, false, true},
        {StickKind::Controller, {100, 700}, TouchPhase::Began, false, false},   // upper half
        {StickKind::Controller, {1500, 100}, TouchPhase::Began, false, false},  // right half
        {StickKind::Controller, {100, 100}, TouchPhase::Moved, false, false},   // not new
        {StickKind::Controller, {100, 100}, TouchPhase::Began, true, false},    // over a button
        {StickKind::Camera, {1500, 100}, TouchPhase::Began, false, true},
        {StickKind::Camera, {100, 100}, TouchPhase::Began, false, false},
        {StickKind::Camera, {1500, 900}, TouchPhase::Began, false, false},
    };
    for (const Case& c : cases) {
        touchId = -1;
        Run({At(4, c.p, c.phase)}, c.kind, [&](Vec2) { return c.overUi; });
        EXPECT_EQ(touchId, c.takes ? 4 : -1) << c.p.x << "," << c.p.y;
    }
}

TEST_F(VirtualStick, ATouchOverAControlDoesNotTakeTheStick) {
    GameObject* button =
        Helper::NewUIElement("Button", &canvas->transform(), {-760, -340}, {200, 200}, Vec3(1));
    button->AddComponent<ui::Image>();
    ui().UpdateCanvases();
    const Vec2 onButton = Vec2(button->transform().position());
    Run({At(0, onButton, TouchPhase::Began)}, StickKind::Controller,
        [&](Vec2 p) { return ui().IsPointOverUi(p); });
    EXPECT_EQ(touchId, -1);
    Run({At(1, {700, 400}, TouchPhase::Began)}, StickKind::Controller,
        [&](Vec2 p) { return ui().IsPointOverUi(p); });
    EXPECT_EQ(touchId, 1);
}

TEST_F(VirtualStick, ZeroRangeGivesNoDirectionAndNoNaN) {
    range = 0;
    Run({At(0, {300, 200}, TouchPhase::Began)});
    EXPECT_TRUE(Run({At(0, {400, 250}, TouchPhase::Moved)}));
    EXPECT_EQ(direction, Vec2(0));
    const Vec3 knobAt = knob->transform().position();
    EXPECT_TRUE(std::isfinite(knobAt.x) && std::isfinite(knobAt.y));
    EXPECT_NEAR(glm::length(Vec2(knobAt) - Vec2(300, 200)), 0, 1e-3);
}

TEST_F(VirtualStick, NoTouchesHideTheStick) {
    Run({At(0, {300, 200}, TouchPhase::Began)});
    Run({});
    EXPECT_FALSE(knob->activeSelf());
    EXPECT_FALSE(outline->activeSelf());
}

// The camera rig's touch input: the camera stick in the locked top-down view, the touch look
// (with the camera stick hidden) in the others, on the touches of the world's input.
TEST_F(VirtualStick, CameraTouchInputPicksTheStickOrTheLook) {
    InputSystem& input = world.System<InputSystem>();
    input.SetScreenSize(1920, 1080);
    auto* manager = world.CreateObject("UI")->AddComponent<UIManager>();
    manager->cameraStick = knob;
    manager->cameraStickOutline = outline;
    bool useJoystic = false;
    const CameraTouchFields fields{touchId, pointA, pointB, direction, useJoystic};
    auto frame = [&](bool locked, bool firstPerson = false) {
        world.Frame(0.02f);
        return CameraTouchInput(world, manager, range, locked, firstPerson, fields);
    };

    input.TouchDown(0, {1500, 200});
    EXPECT_EQ(frame(true), Vec2(0));
    EXPECT_EQ(touchId, 0);
    EXPECT_TRUE(knob->activeSelf());
    input.TouchMove(0, {1560, 200});
    EXPECT_EQ(frame(true), Vec2(0)) << "the locked view does not turn";
    EXPECT_NEAR(direction.x, 0.5f, 1e-5);
    EXPECT_TRUE(useJoystic);
    input.TouchUp(0, {1560, 200});
    frame(true);
    EXPECT_EQ(touchId, -1);
    EXPECT_EQ(direction, Vec2(0));
    frame(true);
    EXPECT_FALSE(useJoystic) << "cleared once the stick is free";

    knob->SetActive(true);
    outline->SetActive(true);
    input.TouchDown(1, {1500, 600});
    frame(false);
    input.TouchMove(1, {1530, 620});
    const Vec2 look = frame(false);
    EXPECT_NEAR(look.x, 3, 1e-4);
    EXPECT_NEAR(look.y, 2, 1e-4);
    EXPECT_FALSE(knob->activeSelf()) << "the camera stick is hidden outside the locked view";
    EXPECT_FALSE(outline->activeSelf());
    input.TouchMove(1, {1605, 620});
    EXPECT_NEAR(frame(false, true).x, 1, 1e-4) << "first person divides by 75";
    EXPECT_FALSE(useJoystic);
}

TEST(TouchLook, RightHalfFingerLooks) {
    int id = -1;
    // Left-half finger: no look.
    EXPECT_EQ(TouchLook(std::vector{At(0, {100, 500}, TouchPhase::Began)}, kScreen, id, false),
              Vec2(0));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(TouchLook(std::vector{At(1, {1500, 500}, TouchPhase::Began)}, kScreen, id, false),
              Vec2(0));
    EXPECT_EQ(id, 1);
    const Vec2 d =
        TouchLook(std::vector{At(1, {1530, 520}, TouchPhase::Moved, {30, 20})}, kScreen, id, false);
    EXPECT_NEAR(d.x, 3, 1e-5);
    EXPECT_NEAR(d.y, 2, 1e-5);
    const Vec2 fp =
        TouchLook(std::vector{At(1, {1605, 520}, TouchPhase::Moved, {75, 0})}, kScreen, id, true);
    EXPECT_NEAR(fp.x, 1, 1e-5);
    // Another finger on the right half does not steal the look.
    TouchLook(std::vector{At(1, {1605, 520}, TouchPhase::Stationary),
                          At(2, {1700, 300}, TouchPhase::Began)},
              kScreen, id, false);
    EXPECT_EQ(id, 1);
    // On the left half the delta is zero; lifting frees the look.
    EXPECT_EQ(
        TouchLook(std::vector{At(1, {900, 520}, TouchPhase::Moved, {-700, 0})}, kScreen, id, false),
        Vec2(0));
    EXPECT_EQ(
        TouchLook(std::vector{At(1, {1500, 520}, TouchPhase::Ended, {600, 0})}, kScreen, id, false),
        Vec2(0));
    EXPECT_EQ(id, -1);
}

}  // namespace
}  // namespace sortie
