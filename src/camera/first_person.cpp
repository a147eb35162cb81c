// The first-person camera: look input, the move into the view, the rigid follow of the head
// anchor, and the walking bob.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "src/camera/body_alignment.h"
#include "src/camera/camera_controller.h"
#include "src/camera/rig_queries.h"
#include "src/game/player_options.h"
#include "src/game/virtual_stick.h"

namespace sortie {

using camera::AnimFloat;
using camera::Finite;
using camera::Within;

namespace {

bool SameCurve(const AnimationCurve& a, const AnimationCurve& b) {
    const auto& ka = a.keys();
    const auto& kb = b.keys();
    if (ka.size() != kb.size()) return false;
    for (size_t i = 0; i < ka.size(); ++i)
        if (ka[i].time != kb[i].time || ka[i].value != kb[i].value ||
            ka[i].inTangent != kb[i].inTangent || ka[i].outTangent != kb[i].outTangent)
            return false;
    return true;
}

}  // namespace

void CameraController::FpRotate(Vec2 rawDelta) {
    if (!Controller) return;
    const auto& p = Controller->CameraParameters;
    mouseY = 0;
    if (MainCamera) mouseX = MainCamera->eulerAngles().y;
    const Quat base = mathx::Euler(targetDirection.x, targetDirection.y, 0);

    if (!Finite(rawDelta)) rawDelta = Vec2(0);
    mouseDelta =
        rawDelta * Vec2(CurrentSensitivityX * p.fpXSmooth, CurrentSensitivityY * p.fpYSmooth);
    // A smoothing of 0 or less means no smoothing (its reciprocal would not be a factor).
    const float fx = p.fpXSmooth > 0 ? 1 / p.fpXSmooth : 1;
    const float fy = p.fpYSmooth > 0 ? 1 / p.fpYSmooth : 1;
    _smoothMouse.x = mathx::Lerp(_smoothMouse.x, mouseDelta.x, fx);
    _smoothMouse.y = mathx::Lerp(_smoothMouse.y, mouseDelta.y, fy);
    _mouseAbsolute += _smoothMouse;
    _mouseAbsolute.y = mathx::Clamp(_mouseAbsolute.y, minMouseAbsolute, maxMouseAbsolute);

    desiredRotation = mathx::AngleAxis(_mouseAbsolute.x, vec3::up) *
                      mathx::AngleAxis(-_mouseAbsolute.y, base * vec3::right) * base;
}

void CameraController::UpperBodyFollowsPivot() {
    if (!body || !MainCamera) return;
    body->SetRotation(MainCamera->rotation());
    body::TopBodyOffset(*Controller);
    // The held-weapon poses twist the spine against the head (the head faces ahead while the
    // chest turns toward the gun), so with the upper body on the pivot the head, and the camera
    // riding on it, would look off to one side. Turning the upper body by the anchor's yaw
    // error puts the eyes on the pivot's heading, whatever the pose's twist.
    if (CameraPosition) {
        const float error = body::YawError(*CameraPosition, *MainCamera);
        if (error != 0) body->RotateAround(body->position(), vec3::up, error);
    }
    body::BodyRotate(*Controller);
}

void CameraController::FpCameraRotation(float dt) {
    if (!Controller) return;
    sortie::Controller& c = *Controller;
    Vec2 raw{0};
    if (!LookPaused() && !TouchScreen()) {
        // The touch look of the on-screen controls fills mouseDelta on touch screens.
        const float a2 = GamepadAxis(2), a3 = GamepadAxis(3);
        if (std::fabs(a2) > 0.1f || std::fabs(a3) > 0.1f) {
            GamePadAxis = {a2 * 0.5f, a3 * 0.5f};
            if (const auto& s = c.projectSettings) {
                if (s->invertAxes[2]) GamePadAxis.x = -GamePadAxis.x;
                if (s->invertAxes[3]) GamePadAxis.y = -GamePadAxis.y;
            }
            raw = GamePadAxis;
        } else {
            raw = {Input::GetAxisRaw("Mouse X") * 0.5f, Input::GetAxisRaw("Mouse Y") * 0.5f};
        }
    } else if (!LookPaused()) {
        const auto& s = c.projectSettings;
        raw = CameraTouchInput(world(), c.UIManager.As<UIManager>().get(), s ? s->StickRange : 0,
                               false, true,
                               {touchId, MobileTouchPointA, MobileTouchPointB,
                                MobileMoveStickDirection, useCameraJoystic});
    }
    FpRotate(game::PlayerLook(raw));

    Transform* pivot = MainCamera.get();
    Transform* anchor = CameraPosition.get();
    if (!pivot || !anchor) return;
    Transform& rig = transform();
    const Vec3 anchorAngles = anchor->eulerAngles();
    if (!setCameraType) {
        // The view enters along the character's facing. The base orientation is the upper
        // body's as the animation posed it, which may be twisted against the legs (the
        // standing and crouching stances twist opposite ways), so the yaw that undoes the
        // twist is measured rather than assumed.
        _mouseAbsolute.x = mathx::DeltaAngle(targetDirection.y, c.transform().eulerAngles().y);
        rig.SetLocalPosition(mathx::Lerp(rig.localPosition(), vec3::zero, 0.8f));
        pivot->SetRotation(mathx::Slerp(pivot->rotation(), desiredRotation, 0.5f));
        UpperBodyFollowsPivot();
        rig.SetRotation(
            mathx::Slerp(rig.rotation(), mathx::Euler(anchorAngles.x, anchorAngles.y, 0), 0.5f));
        pivot->SetPosition(mathx::Lerp(pivot->position(), anchor->position(), 0.5f));
        if (Within(pivot->position(), anchor->position(), 0.6f)) setCameraType = true;
        return;
    }
    pivot->SetRotation(desiredRotation);
    UpperBodyFollowsPivot();
    Bob(dt);
    pivot->SetPosition(anchor->position());
}

void CameraController::Bob(float dt) {
    sortie::Controller& c = *Controller;
    const auto& p = c.CameraParameters;
    if (c.gameObject().activeInHierarchy()) {
        if (c.isCrouch)
            newCurve = p.FPCrouchCurve;
        else if (c.isSprint)
            newCurve = p.FPRunCurve;
        else if (std::fabs(AnimFloat(c, "Horizontal")) > 0.3f ||
                 std::fabs(AnimFloat(c, "Vertical")) > 0.3f)
            newCurve = p.FPWalkCurve;
        else
            newCurve = p.FPIdleCurve;
    }
    const Vec3 anchorAngles = CameraPosition->eulerAngles();
    // A curve without keys evaluates to 0 from time 0: no bob, no special case.
    if (SameCurve(newCurve, currentCurve)) {
        if (bobTime > currentCurve.EndTime()) bobTime = currentCurve.StartTime();
        lastBobTime = bobTime;
        const float v = currentCurve.Evaluate(bobTime);
        curveTransitionValue = v;
        transform().SetEulerAngles({anchorAngles.x - v, anchorAngles.y, 0});
        return;
    }
    const float target = newCurve.Evaluate(newCurve.StartTime());
    curveTransitionValue = mathx::Lerp(curveTransitionValue, target, dt * 10);
    transform().SetEulerAngles({anchorAngles.x - curveTransitionValue, anchorAngles.y, 0});
    if (std::fabs(curveTransitionValue - target) <= 0.01f) {
        currentCurve = newCurve;
        bobTime = newCurve.StartTime();
    }
}

}  // namespace sortie
