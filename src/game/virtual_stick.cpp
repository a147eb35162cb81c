/*
 * Turns touches into a stick direction or a camera look delta. Each control follows one finger
 * through touchId, which is -1 while free: a touch that begins in the control's area claims it,
 * and it is freed when that finger ends or is gone. The state lives in the caller's references, so
 * the same variables must be passed every frame. CameraTouchInput chooses between the camera stick
 * and free look, which share one touchId.
 */
#include "src/game/virtual_stick.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace sortie {

namespace {

bool InActivationArea(StickKind kind, Vec2 p, Vec2 screen) {
    // Halves in whole pixels, as the screen reports them.
    const int halfWidth = static_cast<int>(screen.x) / 2;
    const int halfHeight = static_cast<int>(screen.y) / 2;
    // Both comparisons are strict, so the middle belongs to neither stick: on a screen 1920 wide,
    // x = 959 is in the Controller area, 961 in the other, and 960 in none.
    const bool side = kind == StickKind::Controller ? p.x < halfWidth : p.x > halfWidth;
    return side && p.y < halfHeight;
}

void Show(GameObject* stick, GameObject* outline, bool visible) {
    if (stick) stick->SetActive(visible);
    if (outline) outline->SetActive(visible);
}

bool Ended(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Frees `touchId` when its finger is not on the screen. A finger's end is seen only by a
// frame that runs the stick or the look; one that lifted while they were not run (the game
// paused) would otherwise keep the stick and its direction, and the character walking.
bool ReleaseIfGone(std::span<const Touch> touches, int& touchId) {
    // True is returned only in the call that drops a held finger, so the caller resets its stick
    // once.
    if (touchId == -1) return false;
    for (const Touch& touch : touches)
        if (touch.fingerId == touchId) return false;
    touchId = -1;
    return true;
}

}  // namespace

void PlaceAtScreenPoint(GameObject& element, Vec2 point) {
    Transform& t = element.transform();
    auto* rect = element.GetComponent<ui::RectTransform>();
    if (!rect || !rect->parentRect()) {
        t.SetPosition(Vec3(point, t.position().z));
        return;
    }
    rect->Apply();
    const Vec3 scale = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    const Vec2 offset = point - Vec2(t.position());
    auto safe = [](float s) { return std::abs(s) > 1e-12f ? s : 1.0f; };
    // The offset is in screen units and anchoredPosition in the parent's, hence the division: 30
    // pixels under a parent scale of 2 move the element by 15. A scale near zero counts as 1 to
    // avoid dividing by it.
    rect->SetAnchoredPosition(rect->anchoredPosition +
                              Vec2(offset.x / safe(scale.x), offset.y / safe(scale.y)));
}

bool MobileJoystick(StickKind kind, const StickFrame& frame, GameObject* stick, GameObject* outline,
                    int& touchId, int stickRange, Vec2& pointA, Vec2& pointB, Vec2& direction) {
    // This has to come before the check for no touches, which returns at once and would leave the
    // old direction standing.
    if (ReleaseIfGone(frame.touches, touchId)) {
        direction = Vec2(0);
        Show(stick, outline, false);
    }
    if (frame.touches.empty()) {
        Show(stick, outline, false);
        return false;
    }
    bool deflected = false;
    for (const Touch& touch : frame.touches) {
        const bool inArea = InActivationArea(kind, touch.position, frame.screenSize);
        // Only a touch that begins in the area and off other UI claims the stick; a finger sliding
        // in from elsewhere does not. The claiming touch then runs through the code below in the
        // same frame, with a zero offset.
        if (touchId == -1 && touch.phase == TouchPhase::Began && inArea &&
            !(frame.overUi && frame.overUi(touch.position))) {
            touchId = touch.fingerId;
            pointA = touch.position;
            Show(stick, outline, true);
            if (stick) PlaceAtScreenPoint(*stick, pointA);
            if (outline) PlaceAtScreenPoint(*outline, pointA);
        }
        if (touch.fingerId != touchId) continue;
        if (inArea) {
            pointB = touch.position;
            Vec2 offset = touch.position - pointA;
            if (std::abs(offset.x) > 0.1f || std::abs(offset.y) > 0.1f) deflected = true;
            if (stickRange > 0) {
                const float range = static_cast<float>(stickRange);
                const float length = glm::length(offset);
                if (length > range) offset *= range / length;
                // The knob stays within the range and the direction's length within 1. With a
                // range of 50, an offset of (60, 80) has length 100, shrinks to (30, 40) and gives
                // (0.6, 0.8).
                direction = offset / range;
            } else {
                Log::WarningOnce("StickRange", "StickRange is " + std::to_string(stickRange) +
                                                   " in the game's settings; the on-screen "
                                                   "sticks give no direction.");
                offset = Vec2(0);
                direction = Vec2(0);
            }
            if (stick) PlaceAtScreenPoint(*stick, pointA + offset);
        } else if (direction != Vec2(0)) {
            deflected = true;  // outside the area the last direction stands
        }
        if (Ended(touch.phase)) {
            touchId = -1;
            direction = Vec2(0);
            Show(stick, outline, false);
        }
    }
    return deflected;
}

StickFrame CurrentStickFrame(World& world) {
    StickFrame frame;
    if (InputSystem* input = Input::system()) {
        frame.touches = input->touches();
        frame.screenSize = Vec2(input->screenWidth(), input->screenHeight());
    }
    // The lambda holds the world by reference, so the frame must not outlive it.
    frame.overUi = [&world](Vec2 p) { return world.System<ui::UiSystem>().IsPointOverUi(p); };
    return frame;
}

Vec2 TouchLook(std::span<const Touch> touches, Vec2 screenSize, int& touchId, bool firstPerson) {
    const int halfWidth = static_cast<int>(screenSize.x) / 2;
    ReleaseIfGone(touches, touchId);
    Vec2 delta{0};
    for (const Touch& touch : touches) {
        const bool right = touch.position.x > halfWidth;
        // Unlike the stick, free look makes no check for UI under the finger.
        if (touchId == -1 && touch.phase == TouchPhase::Began && right) touchId = touch.fingerId;
        if (touch.fingerId != touchId) continue;
        if (Ended(touch.phase)) {
            touchId = -1;
            delta = Vec2(0);
        } else if (right) {
            // A finger that crosses to the left half keeps its claim but adds no movement. A move
            // of 150 pixels gives 2 in first person and 15 otherwise.
            delta = touch.deltaPosition / (firstPerson ? 75.0f : 10.0f);
        }
    }
    return delta;
}

Vec2 CameraTouchInput(World& world, UIManager* ui, int stickRange, bool lockedTopDown,
                      bool firstPerson, const CameraTouchFields& f) {
    GameObject* stick = ui ? ui->cameraStick.get() : nullptr;
    GameObject* outline = ui ? ui->cameraStickOutline.get() : nullptr;
    const StickFrame frame = CurrentStickFrame(world);
    if (!lockedTopDown) {
        Show(stick, outline, false);
        return TouchLook(frame.touches, frame.screenSize, f.touchId, firstPerson);
    }
    // The flag goes on when the stick is deflected and off only once no finger is held; a finger
    // resting at its start point leaves it unchanged. The direction reaches the caller through
    // f.stickDirection, so the returned look delta is zero.
    if (MobileJoystick(StickKind::Camera, frame, stick, outline, f.touchId, stickRange, f.pointA,
                       f.pointB, f.stickDirection))
        f.useJoystic = true;
    else if (f.touchId == -1)
        f.useJoystic = false;
    return Vec2(0);
}

}  // namespace sortie
