// The rig's view state: sensitivities, the per-view Reset with the "Head" layer, the animator
// flags, leaving first person, and the helpers the views share.
#include "src/camera/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "src/camera/body_alignment.h"
#include "src/camera/camera_culling.h"
#include "src/camera/camera_points.h"
#include "src/camera/rig_queries.h"
#include "src/camera/view_rules.h"
#include "src/game/helper.h"

namespace sortie {

using camera::Finite;
using camera::InventoryHasAnyWeapon;
using camera::Within;
using CharacterHelper::CameraType;

sortie::Camera* CameraController::MainCameraComponent() const {
    return Camera.get();
}

void CameraController::HeadLayer(bool show) {
    // The type is qualified because the member named Camera hides it inside this class.
    // LayerCamera is an object whose component has to be looked up, and any of the three entries
    // may be null.
    sortie::Camera* cameras[] = {
        Camera.get(), AimCamera.get(),
        LayerCamera ? LayerCamera->GetComponent<sortie::Camera>() : nullptr};
    for (sortie::Camera* cam : cameras) {
        if (!cam) continue;
        if (show)
            camera::ShowLayer(*cam, "Head");
        else
            camera::HideLayer(*cam, "Head");
    }
}

// Picks the look speeds for the current view and aim state, so it has to run again whenever
// CameraAim or the view changes. The top-down view keeps its values, which Reset assigns.
void CameraController::SetSensitivity() {
    if (!Controller) return;
    const auto& p = Controller->CameraParameters;
    switch (Controller->TypeOfCamera) {
        case CameraType::ThirdPerson:
            CurrentSensitivityX = CameraAim ? p.tpAimXMouseSensitivity : p.tpXMouseSensitivity;
            CurrentSensitivityY = CameraAim ? p.tpAimYMouseSensitivity : p.tpYMouseSensitivity;
            break;
        case CameraType::FirstPerson:
            CurrentSensitivityX = CameraAim ? p.fpAimXMouseSensitivity : p.fpXMouseSensitivity;
            CurrentSensitivityY = CameraAim ? p.fpAimYMouseSensitivity : p.fpYMouseSensitivity;
            break;
        case CameraType::TopDown:
            break;
    }
}

void CameraController::Reset() {
    if (!Controller) return;
    switch (Controller->TypeOfCamera) {
        case CameraType::TopDown:
            HeadLayer(true);
            // Both axes take the one top-down value, as SetSensitivity leaves this view alone.
            CurrentSensitivityX = CurrentSensitivityY =
                Controller->CameraParameters.tdXMouseSensitivity;
            break;
        case CameraType::FirstPerson:
            HeadLayer(false);
            SetSensitivity();
            break;
        case CameraType::ThirdPerson:
            SetSensitivity();
            HeadLayer(true);
            // Current and desired values start out equal, so no easing is left over from the
            // previous view.
            CurrentDistance = desiredDistance = CameraOffset.Distance;
            CurrentOffsetX = desiredOffsetX = CameraOffset.tpCameraOffsetX;
            CurrentOffsetY = CameraOffset.tpCameraOffsetY;
            if (preOcclededCamera)
                preOcclededCamera->SetLocalPosition({CameraOffset.tpCameraOffsetX,
                                                     CameraOffset.tpCameraOffsetY,
                                                     CameraOffset.Distance});
            break;
    }
}

void CameraController::SetAnimVariables() {
    if (!Controller) return;
    const auto state = camera::ViewFlagsAnimatorState(Controller->TypeOfCamera,
                                                      InventoryHasAnyWeapon(*Controller));
    // The animator may be absent; the layer below is still recorded on the Controller.
    if (Animator* a = Controller->anim.get()) camera::ApplyViewAnimatorState(*a, state);
    // The layer is optional in the state: when it is empty, the Controller keeps the layer it had.
    if (state.currentAnimatorLayer) Controller->currentAnimatorLayer = *state.currentAnimatorLayer;
}

void CameraController::SetFPCamera() {
    canViewTarget = false;
    // The rig is passed as a parameter, not captured: a parameter is copied into the coroutine's
    // frame, while a capture would die with the temporary lambda at the first wait.
    StartRoutine([](CameraController* self) -> Routine {
        co_await Wait(0.01f);
        self->canViewTarget = true;
    }(this));
    if (Controller && Controller->isCrouch) {
        // The stored centre itself is lowered, and the capsule follows it: 1.0 with a CrouchHeight
        // of 0.5 becomes 0.5. Another call while crouched would lower it again, so call this once
        // per switch.
        Controller->defaultCharacterCenter -= Controller->CrouchHeight;
        if (auto* capsule = Controller->CharacterController.get())
            capsule->center.y = Controller->defaultCharacterCenter;
    }
}

// --- shared by the views ---

float CameraController::FloorUnderHips() const {
    // Controller is used unchecked, so callers must have one. Without hips, or with nothing below
    // them on the layer mask, the character's own height stands in for the floor.
    const Transform* hips = Controller->BodyObjects.Hips.get();
    RaycastHit hit;
    if (hips && Physics::Raycast(hips->position(), vec3::down, hit, kInfinity, Helper::layerMask()))
        return hit.point.y;
    return Controller->transform().position().y;
}

void CameraController::AddLook(const Vec2& delta, bool topDown) {
    // A NaN or infinite delta is dropped here, since it would stay in the accumulated angles for
    // good.
    if (!Controller || !Finite(delta)) return;
    mouseX += delta.x;
    // Vertical input is subtracted, so mouseY at 10 with a delta of 3 becomes 7. The top-down view
    // ignores it, but mouseY is still clamped below.
    if (!topDown) mouseY -= delta.y;
    const auto& p = Controller->CameraParameters;
    // The tp limits bound mouseY in whichever view calls this, while mouseX is left to accumulate
    // without a limit.
    mouseY = Helper::ClampAngle(mouseY, p.tpXLimitMin, p.tpXLimitMax);
}

}  // namespace sortie
