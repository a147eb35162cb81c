#pragma once
// The virtual sticks and the touch look of touch screens. A stick belongs to the first finger
// that touches its activation area (lower-left quarter for movement, lower-right for the
// camera) away from any UI element; it shows its knob and outline where the finger landed,
// follows the finger within StickRange pixels and reports a direction of length at most 1.
#include <functional>
#include <span>

#include "engine/core/game_object.h"
#include "engine/input/touch.h"
#include "src/game/ui_manager.h"

namespace sortie {

enum class StickKind { Controller, Camera };  // movement stick, camera stick

// A stick's finger and points; the character and the camera rig keep these in their own
// fields (touchId, MobileTouchPointA/B, MobileMoveStickDirection).
struct StickFrame {
    std::span<const Touch> touches;  // this frame's touches, in order
    Vec2 screenSize{0};              // pixels
    // Whether a screen point is over a UI element; none counts as never.
    std::function<bool(Vec2)> overUi;
};

// One frame of a stick. Returns true while the owning finger holds it deflected by more than
// 0.1 pixels from where it landed (the caller sets its "pressed" flags: the character's
// hasMoveButtonPressed and animator bool "MoveButtonHasPressed", the rig's useJoystic). A
// finger outside the activation area keeps the last direction, and so still counts as
// deflected while that direction is not zero: the flags follow the direction the stick gives.
// A StickRange of 0 or less gives a zero direction and leaves the knob where the finger
// landed, instead of dividing by zero.
bool MobileJoystick(StickKind kind, const StickFrame& frame, GameObject* stick, GameObject* outline,
                    int& touchId, int stickRange, Vec2& pointA, Vec2& pointB, Vec2& direction);

// This frame's touches and screen of the current world, with the UI system's hit test.
StickFrame CurrentStickFrame(World& world);

// One frame of the touch look: the finger that begins on the right half while none owns the
// look takes it; its movement this frame on the right half, divided by 75 in first person and
// by 10 in the other views, is the returned delta (zero on the left half, and when it ends,
// which frees the look).
Vec2 TouchLook(std::span<const Touch> touches, Vec2 screenSize, int& touchId, bool firstPerson);

// The camera rig's touch state (its fields touchId, MobileTouchPointA/B,
// MobileMoveStickDirection and useCameraJoystic), viewed.
struct CameraTouchFields {
    int& touchId;  // finger of the touch look or of the camera stick, -1 when free
    Vec2& pointA;
    Vec2& pointB;
    Vec2& stickDirection;  // length at most 1
    bool& useJoystic;      // set while the camera stick is deflected; cleared when it is free
};

// One frame of the camera rig's touch input. In the locked top-down view the camera stick
// runs (on `ui`'s cameraStick and cameraStickOutline when there is a UI) and the look delta is
// zero; in the other views the touch look gives the delta and the camera stick is hidden.
// Returns the look delta (TPmouseDelta, or the first-person mouseDelta).
Vec2 CameraTouchInput(World& world, UIManager* ui, int stickRange, bool lockedTopDown,
                      bool firstPerson, const CameraTouchFields& fields);

// Puts a UI element's pivot on a screen point (overlay canvases: world units are pixels).
void PlaceAtScreenPoint(GameObject& element, Vec2 point);

}  // namespace sortie
