/*
 * A view change passes from a gate (key or request) through SwitchCamera, which drops a change to
 * the view already held, to ResetCameraParameters, which does the work. There the character's
 * TypeOfCamera, its animator layers and the rig's look state are rewritten together, and the rig's
 * Reset comes last so that it sees the finished state. The functions share the character's
 * changeCameraTypeTimeout, which both gates read through ConditionsOf and set back to 0 once they
 * accept.
 */
#include "src/camera/camera_switch.h"

#include "engine/anim/animator.h"
#include "src/camera/camera_controller.h"
#include "src/camera/rig_queries.h"
#include "src/camera/view_rules.h"
#include "src/character/controller.h"
#include "src/character/inventory_link.h"

namespace sortie::CharacterHelper {

using camera::InventoryHasAnyWeapon;

namespace {

// The layer index is stored on the character even when there is no animator to apply it to; a
// state that names no layer leaves the stored one as it was.
void EnterAnimatorState(Controller& c, CameraType view) {
    const auto state = camera::EnterViewAnimatorState(view, InventoryHasAnyWeapon(c));
    if (Animator* a = c.anim.get()) camera::ApplyViewAnimatorState(*a, state);
    if (state.currentAnimatorLayer) c.currentAnimatorLayer = *state.currentAnimatorLayer;
}

void SetCapsuleCentre(Controller& c) {
    if (auto* capsule = c.CharacterController.get()) capsule->center.y = c.defaultCharacterCenter;
}

}  // namespace

void ResetCameraParameters(CameraType curType, CameraType newType, Controller& controller) {
    CameraController* rig = controller.CameraController.As<CameraController>().get();
    if (!rig) return;
    if (curType != newType) controller.changeCameraType = true;
    const CameraParameters& p = controller.CameraParameters;
    const bool allowed = Allowed(newType, p);

    if (allowed && newType == CameraType::FirstPerson) {
        controller.TypeOfCamera = CameraType::FirstPerson;
        // Both limits shift by middleAngleX: limits of -60 and 60 with a middle of 10 let the look
        // run from -50 to 70.
        rig->maxMouseAbsolute = p.fpXLimitMax + controller.middleAngleX;
        rig->minMouseAbsolute = p.fpXLimitMin + controller.middleAngleX;
        // The upper body's present angles, less its offsets, become the base that FpRotate turns
        // from, so the zeroed look below means this direction. Without an upper body the earlier
        // base stays.
        if (Transform* top = controller.BodyObjects.TopBody.get()) {
            const Vec3 e = top->eulerAngles();
            const auto& o = controller.CharacterOffset;
            rig->targetDirection = {e.x - o.xRotationOffset, e.y - o.yRotationOffset};
        }
        rig->_mouseAbsolute = rig->_smoothMouse = Vec2(0);
        // While this is false, FpCameraRotation eases the pivot toward the head anchor; it sets
        // the flag itself once each axis is within 0.6.
        rig->setCameraType = false;
        // The hands' IK blends in again from nothing in the new view.
        if (InventoryLink* inventory = controller.Inventory()) inventory->ResetHandsIK();
        EnterAnimatorState(controller, newType);
        // The crouch carries over into first person, so the stored centre and the capsule must
        // move together: a centre of 1 with a CrouchHeight of 0.5 becomes 1.5.
        if (controller.isCrouch) {
            controller.defaultCharacterCenter += controller.CrouchHeight;
            SetCapsuleCentre(controller);
        }
    } else if (allowed && newType == CameraType::ThirdPerson) {
        controller.TypeOfCamera = CameraType::ThirdPerson;
        EnterAnimatorState(controller, newType);
        // Coming from top down, the flag is set at once; leaving first person clears it and calls
        // SetFPCamera. Applying third person onto itself does neither.
        if (curType == CameraType::TopDown) rig->setCameraType = true;
        if (curType == CameraType::FirstPerson) {
            rig->setCameraType = false;
            rig->SetFPCamera();
        }
    } else if (allowed && newType == CameraType::TopDown) {
        // Crouching ends before TypeOfCamera is written, so DeactivateCrouch still runs under the
        // old view.
        if (controller.isCrouch) controller.DeactivateCrouch();
        controller.TypeOfCamera = CameraType::TopDown;
        EnterAnimatorState(controller, newType);
        if (curType == CameraType::FirstPerson) {
            if (rig->BodyLookAt) rig->BodyLookAt->SetPosition(controller.transform().position());
            rig->setCameraType = false;
            rig->SetFPCamera();
        }
        if (curType == CameraType::ThirdPerson) rig->setCameraType = true;
    }

    // Comes after the view branches so that its neutral pose and zeroed look override what they
    // set; it runs for a refused view too.
    if (controller.AdjustmentScene) {
        controller.transform().SetPositionAndRotation(vec3::zero, QuatIdentity());
        if (Transform* top = controller.BodyObjects.TopBody.get()) top->SetRotation(QuatIdentity());
        rig->mouseX = rig->mouseY = 0;
    }
    rig->Reset();
    // Taken from TypeOfCamera rather than newType, so a refused view leaves the tab on the one
    // still held.
    controller.cameraInspectorTab = int(controller.TypeOfCamera);
}

void SwitchCamera(CameraType curType, CameraType newType, Controller& controller) {
    if (curType == newType) return;
    ResetCameraParameters(curType, newType, controller);
}

}  // namespace sortie::CharacterHelper

namespace sortie::camera {

namespace {
ViewChangeConditions ConditionsOf(const Controller& c) {
    ViewChangeConditions k;
    k.paused = c.isPause;
    k.adjustmentScene = c.AdjustmentScene;
    k.jumping = c.isJump;
    const Animator* a = c.anim.get();
    k.animatorPause = a && a->HasParameter("Pause", AnimatorParameterType::Bool) && a->GetBool("Pause");
    k.changeCameraTypeTimeout = c.changeCameraTypeTimeout;
    return k;
}
}  // namespace

bool PressViewKey(Controller& controller) {
    if (!ViewKeyAccepted(ConditionsOf(controller))) return false;
    if (CameraController* rig = controller.CameraController.As<CameraController>().get())
        rig->deepAim = false;
    const CameraType current = controller.TypeOfCamera;
    const auto next = ViewByInput(current, controller.CameraParameters);
    // Restarted before the test below, so a press that finds no next view also starts the wait.
    controller.changeCameraTypeTimeout = 0;
    if (!next) return false;
    CharacterHelper::SwitchCamera(current, *next, controller);
    // SwitchCamera returns nothing and may leave the view alone, for instance without a rig, so
    // success is read back from the character.
    return controller.TypeOfCamera == *next;
}

// Asking for the view already held also restarts the timeout and returns true, though nothing
// switches.
bool RequestView(Controller& controller, CharacterHelper::CameraType type) {
    if (!ViewRequestAccepted(ConditionsOf(controller))) return false;
    controller.changeCameraTypeTimeout = 0;
    CharacterHelper::SwitchCamera(controller.TypeOfCamera, type, controller);
    return true;
}

}  // namespace sortie::camera
