// The crosshair's rules and the screen marker's place.
#include <gtest/gtest.h>

#include "src/camera/crosshair_rules.h"
#include "src/camera/screen_target.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// Aiming works in opposite ways here: third person shows the crosshair only while aiming, first
// person drops it then. armedEntry is needed as well, since the last row differs from a plain
// first-person view by that flag alone.
TEST(CrosshairRules, TheViewWantsTheCrosshair) {
    struct Case {
        const char* what;
        camera::CrosshairViewState s;
        bool wanted;
    } cases[] = {
        {"third person aiming", {.view = CameraType::ThirdPerson, .aiming = true, .armedEntry = true}, true},
        {"third person from the hip", {.view = CameraType::ThirdPerson, .armedEntry = true}, false},
        {"third person aiming, pulled in by a wall",
         {.view = CameraType::ThirdPerson, .aiming = true, .occluded = true, .armedEntry = true}, false},
        {"first person walking", {.view = CameraType::FirstPerson, .armedEntry = true}, true},
        {"first person running",
         {.view = CameraType::FirstPerson, .sprintMoving = true, .armedEntry = true}, false},
        {"first person aiming", {.view = CameraType::FirstPerson, .aiming = true, .armedEntry = true}, false},
        {"top down with the gamepad", {.view = CameraType::TopDown, .armedEntry = true}, true},
        {"top down locked with the mouse",
         {.view = CameraType::TopDown, .cursorAims = true, .armedEntry = true}, false},
        {"a pick-up in reach", {.view = CameraType::FirstPerson, .pickUp = true, .armedEntry = true}, false},
        {"bare hands or an empty slot", {.view = CameraType::FirstPerson}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(camera::ViewWantsCrosshair(k.s), k.wanted) << k.what;
}

TEST(CrosshairRules, PartsSpreadWhileFiringOrMovingAndEaseBack) {
    EXPECT_FLOAT_EQ(camera::CrosshairSpread(false, 0, 0), 1);
    EXPECT_FLOAT_EQ(camera::CrosshairSpread(false, 0.2f, -0.3f), 1) << "0.3 is not beyond 0.3";
    EXPECT_FLOAT_EQ(camera::CrosshairSpread(false, 0, -0.5f), 2);
    EXPECT_FLOAT_EQ(camera::CrosshairSpread(true, 0, 0), 1.5f);
    // Firing takes precedence over moving: with both, the spread is 1.5, neither the 2 of moving
    // nor their product, 3.
    EXPECT_FLOAT_EQ(camera::CrosshairSpread(true, 1, 1), 1.5f) << "firing while moving";

    Vec2 part{0, 20};
    // A hundred steps of 0.02 s give the easing two seconds to settle, so the check sees its end
    // point and not its speed.
    for (int i = 0; i < 100; ++i) part = camera::EaseCrosshairPart(part, {0, 20}, 2, 0.02f);
    EXPECT_NEAR(part.y, 40, 0.01f) << "moving doubles the offset";
    // Without the snap to 1 the part would settle at 20 * 1.05 = 21, far outside the tolerance.
    for (int i = 0; i < 100; ++i) part = camera::EaseCrosshairPart(part, {0, 20}, 1.05f, 0.02f);
    EXPECT_NEAR(part.y, 20, 0.01f) << "within 0.1 of 1 counts as 1";
}

// The rectangle reaches bounds to each side of centre, so x runs from 192 to 1728 and y from 108
// to 972. For the target up and right, the offset (100, 1000) has slope 10; it meets the top edge
// 432 up, hence 432 / 10 = 43.2 to the right.
TEST(ScreenTarget, MarkersSitOnTheRectangleInTheTargetsDirection) {
    const Vec3 centre{960, 540, 0};
    const Vec2 bounds{768, 432};
    struct Case {
        const char* what;
        Vec3 target;
        Vec3 marker;
    } cases[] = {
        {"far to the right", {5000, 540, 10}, {1728, 540, 0}},
        {"far to the left", {-5000, 540, 10}, {192, 540, 0}},
        {"straight ahead but behind the camera goes to the opposite edge", {1000, 540, -10},
         {192, 540, 0}},
        {"up and right, over the top edge", {1060, 1540, 10}, {960 + 432 / 10.0f, 972, 0}},
        {"straight above", {960, 900, 10}, {960, 972, 0}},
        {"straight below", {960, 100, 10}, {960, 108, 0}},
    };
    for (const Case& k : cases) {
        // GetScreenTarget overwrites its point with the marker's place, so each case works on a
        // copy.
        Vec3 p = k.target;
        float angle = 0;
        camera::GetScreenTarget(p, angle, centre, bounds);
        EXPECT_NEAR(p.x, k.marker.x, 0.05f) << k.what;
        EXPECT_NEAR(p.y, k.marker.y, 0.05f) << k.what;
    }
}

}  // namespace
}  // namespace sortie
