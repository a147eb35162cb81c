// The rig's set-up, its per-frame step, the dispatch after all per-frame updates, the look
// input of the third-person and top-down views, and aiming.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "src/camera/body_alignment.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_culling.h"
#include "src/camera/camera_points.h"
#include "src/camera/camera_switch.h"
#include "src/game/player_options.h"
#include "src/game/virtual_stick.h"
#include "src/character/inventory_link.h"

namespace sortie {

using CharacterHelper::CameraType;

void CameraController::Awake() {
    Camera = GetComponent<sortie::Camera>();
}

// Builds the rig in dependency order: the pivot must exist before this object can hang under it,
// and the overlay camera before the closing Reset() changes what the cameras draw. Without a
// character nothing is built, MainCamera stays null and LateUpdate() returns at once.
void CameraController::Start() {
    if (!Controller) {
        Log::Error("Disconnect between camera and controller", this);
        return;
    }
    sortie::Controller& c = *Controller;
    if (sortie::Camera* overlay = camera::NewOverlayCamera("LayerCamera", &transform())) {
        LayerCamera = &overlay->gameObject();
        LayerCamera->hideInHierarchy = true;
        LayerCamera->SetActive(false);
    }
    // Taken before any zoom has touched the camera, because Zoom() returns to this value whenever
    // the aim ends.
    if (Camera) normDepth = Camera->fieldOfView;
    currentCurve = newCurve = c.CameraParameters.FPIdleCurve;

    // The weapon's aim texture shows only while aiming through it.
    if (InventoryLink* inventory = c.Inventory()) inventory->HideAimTexture();

    GameObject* pivotObject = world().CreateObject("Camera");
    pivotObject->hideInHierarchy = true;
    // The pivot's own camera stays disabled, so it never draws; the picture comes from the camera
    // on this object.
    pivotObject->AddComponent<sortie::Camera>()->SetEnabled(false);
    MainCamera = &pivotObject->transform();
    GameObject* spot = world().CreateObject("preOclCamera", MainCamera.get());
    spot->hideInHierarchy = true;
    preOcclededCamera = &spot->transform();
    transform().SetParent(MainCamera.get());
    transform().SetPositionAndRotation(vec3::zero, QuatIdentity());
    body = c.BodyObjects.TopBody;
    GameObject* aim = world().CreateObject("BodyLookAt");
    aim->hideInHierarchy = true;
    BodyLookAt = &aim->transform();

    const Vec3 forward = c.transform().forward();
    // Seeds the locked top-down aim with the character's facing, so a direction exists before a
    // stick is first moved.
    LastGamepadAxis = {forward.x, forward.z};
    const Vec3 pivotAngles = MainCamera->localEulerAngles();
    targetDirection = {pivotAngles.x, pivotAngles.y};
    // The eased offsets start at their normal values, which leaves EaseOffsets() nothing to close
    // until the aim state changes.
    CameraOffset.tpCameraOffsetX = CameraOffset.normCameraOffsetX;
    CameraOffset.tpCameraOffsetY = CameraOffset.normCameraOffsetY;
    CameraOffset.Distance = CameraOffset.normDistance;
    // The smoothed pivot position begins at the head; otherwise the first frames would glide in
    // from the world origin.
    if (Transform* head = c.BodyObjects.Head.get()) _position = head->position();

    if (CameraPosition && c.BodyObjects.Head) {
        CameraPosition->SetParent(c.BodyObjects.Head.get(), false);
        CameraPosition->SetLocalPosition(CameraOffset.cameraObjPos);
        CameraPosition->SetLocalEulerAngles(CameraOffset.cameraObjRot);
    } else if (!CameraPosition) {
        Log::Error("<color=red>Missing component</color>: [Camera position]", this);
    }

    if (AimCamera) AimCamera->gameObject().SetActive(false);
    SetAnimVariables();
    setCameraType = true;
    if (c.TypeOfCamera == CameraType::FirstPerson) {
        mouseX = mouseY = 0;
    } else {
        // Yaw comes from the local y angle and pitch from x, so the view starts out looking the
        // way the character faces.
        const Vec3 local = c.transform().localEulerAngles();
        mouseX = local.y;
        mouseY = local.x;
        if (c.TypeOfCamera == CameraType::TopDown)
            BodyLookAt->SetPosition(c.transform().position());
    }
    Reset();  // in first person this hides "Head" on the three cameras
}

// Dereferences the character without a test, so callers check Controller first, as LookInput()
// does.
bool CameraController::LookPaused() const {
    return Controller->isPause || cameraPause || !Controller->ActiveCharacter;
}

// The mobileDebug setting selects the touch path on a device without touch support; missing
// settings count as off.
bool CameraController::TouchScreen() const {
    const auto& settings = Controller->projectSettings;
    return Input::touchSupported() || (settings && settings->mobileDebug);
}

// The slot indexes the character's axis names. In this rig slots 2 and 3 carry horizontal and
// vertical look.
float CameraController::GamepadAxis(int slot) const {
    const std::string& name = Controller->_gamepadAxes[slot];
    return name.empty() ? 0 : Input::GetAxisRaw(name);
}

// Offsets are eased before Reset(), so the rig is rebuilt from this frame's values. The adjustment
// scene re-applies them every frame and stops before the zoom and crosshair steps.
void CameraController::Update() {
    if (!Controller) return;
    sortie::Controller& c = *Controller;
    const float dt = world().time().deltaTime;
    // An inactive character only has its cameras switched off here; the steps below still run for
    // it.
    if (!c.ActiveCharacter) {
        if (Camera) Camera->SetEnabled(false);
        if (AimCamera) AimCamera->SetEnabled(false);
    }
    // A deflected gamepad wins over a moving mouse. When both stay within 0.1 the flag keeps its
    // last value, so letting go of a stick does not switch devices.
    if (std::fabs(GamepadAxis(2)) > 0.1f || std::fabs(GamepadAxis(3)) > 0.1f)
        useGamepad = true;
    else if (std::fabs(Input::GetAxis("Mouse X")) > 0.1f ||
             std::fabs(Input::GetAxis("Mouse Y")) > 0.1f)
        useGamepad = false;

    EaseOffsets(dt);
    if (c.AdjustmentScene || cameraDebug) Reset();
    if (LayerCamera && Camera)
        if (auto* overlay = LayerCamera->GetComponent<sortie::Camera>())
            overlay->fieldOfView = Camera->fieldOfView;
    // The side offset's target restarts each frame at the current value, so
    // ChangeCurrentPosition() has a gap to close only when a later step sets another target.
    desiredOffsetX = CurrentOffsetX;
    if (c.AdjustmentScene) return;
    Zoom(dt);
    CrosshairStep();
}

// Each offset eases toward its aim or normal value and stops once within 0.1 of it, so it settles
// near the target rather than exactly on it. With a frame time of 0.02 s the side and height gaps
// shrink by a tenth per frame, and the distance gap by a fifth.
void CameraController::EaseOffsets(float dt) {
    auto& o = CameraOffset;
    const float x = CameraAim ? o.aimCameraOffsetX : o.normCameraOffsetX;
    const float y = CameraAim ? o.aimCameraOffsetY : o.normCameraOffsetY;
    const float d = CameraAim ? o.aimDistance : o.normDistance;
    if (std::fabs(o.tpCameraOffsetX - x) > 0.1f)
        o.tpCameraOffsetX = mathx::Lerp(o.tpCameraOffsetX, x, dt * 5);
    if (std::fabs(o.tpCameraOffsetY - y) > 0.1f)
        o.tpCameraOffsetY = mathx::Lerp(o.tpCameraOffsetY, y, dt * 5);
    if (std::fabs(o.Distance - d) > 0.1f) {
        o.Distance = mathx::Lerp(o.Distance, d, dt * 10);
        // In third person the rig offsets are derived from the configured distance, so each eased
        // step has to be applied again to become visible.
        Reset();
    }
}

// First-person aim drives the sight itself and returns. An aim held in the top-down view changes
// nothing. Every other case eases the main camera and then lets SightFade() put the aim picture
// away.
void CameraController::Zoom(float dt) {
    if (!Camera) return;
    const auto& p = Controller->CameraParameters;
    const CameraType view = Controller->TypeOfCamera;
    const InventoryLink* inventory = Controller->Inventory();
    const AimSightQuery sight = inventory ? inventory->AimSight() : AimSightQuery{};
    // A held weapon scales the zoom speed; without one the factor is 1. At factor 1 and 0.02 s, t
    // is 0.2, so a view of 60 degrees heading for 40 reaches 56 after one frame.
    const float k = sight.weaponHeld ? sight.aimSpeed : 1;
    const float t = k * 10 * dt;
    if (CameraAim && view == CameraType::FirstPerson) {
        Camera->fieldOfView = mathx::Lerp(Camera->fieldOfView, p.fpAimDepth, t);
        if (sight.aimHandsSet && sight.useAimTexture) {
            // The aim camera draws the magnified view on the screen under the aim picture.
            if (AimCamera) {
                AimCamera->fieldOfView = mathx::Lerp(AimCamera->fieldOfView, sight.aimTextureDepth, t);
                // Detaches the scope texture that SightFade() may have assigned, since this view
                // belongs on the screen.
                AimCamera->targetTexture = nullptr;
                AimCamera->gameObject().SetActive(true);
            }
            if (ui::RawImage* image = sight.aimTextureImage) {
                image->gameObject().SetActive(true);
                Vec4 c = image->color;
                // Closes half the remaining gap per frame whatever the frame time: from 0 the
                // alpha runs 0.5, 0.75, 0.875.
                c.a = mathx::Lerp(c.a, 1, kSightFade);
                image->color = c;
            }
        }
        return;
    }
    if (CameraAim && view == CameraType::TopDown) return;
    if (CameraAim)
        Camera->fieldOfView = mathx::Lerp(Camera->fieldOfView, p.tpAimDepth, k);
    else
        Camera->fieldOfView = mathx::Lerp(Camera->fieldOfView, normDepth, t);
    SightFade(sight);
}

void CameraController::SightFade(const AimSightQuery& sight) {
    if (sight.useAimTexture)
        if (ui::RawImage* image = sight.aimTextureImage) {
            Vec4 c = image->color;
            c.a = mathx::Lerp(c.a, 0, kSightFade);
            // Halving never reaches 0, so a cut-off ends the fade. From full alpha the seventh
            // frame gives about 0.0078, which is below the limit, and the picture is switched off.
            if (c.a <= kSightHidden) {
                c.a = 0;
                image->gameObject().SetActive(false);
            }
            image->color = c;
        }
    if (!AimCamera) return;
    if (sight.useScope && sight.scopeTexture) {
        // The scope's lens shows the aim camera's narrow view, drawn into the scope texture.
        AimCamera->gameObject().SetActive(true);
        AimCamera->fieldOfView = mathx::Lerp(AimCamera->fieldOfView, sight.scopeDepth, kSightFade);
        AimCamera->targetTexture = sight.scopeTexture;
    } else {
        // The texture is released before the camera is switched off, so a later activation does
        // not start out drawing into an old scope.
        AimCamera->targetTexture = nullptr;
        AimCamera->gameObject().SetActive(false);
    }
}

// Only one source feeds delta per frame: the gamepad when either axis passes 0.1, else the mouse.
// Returning early while paused leaves yaw and pitch as they were.
void CameraController::LookInput(bool topDown) {
    if (!Controller || LookPaused()) return;
    // The touch look and the on-screen camera stick fill TPmouseDelta and GamePadAxis.
    Vec2 delta{0};
    const float a2 = GamepadAxis(2), a3 = GamepadAxis(3);
    if (!TouchScreen()) {
        if (std::fabs(a2) > 0.1f || std::fabs(a3) > 0.1f) {
            // Stick input counts double: an axis at 0.5 with sensitivity 3 yields 3. Inversion is
            // applied afterwards, per axis, and only if project settings exist.
            GamePadAxis = {a2 * CurrentSensitivityX * 2, a3 * CurrentSensitivityY * 2};
            if (const auto& s = Controller->projectSettings) {
                if (s->invertAxes[2]) GamePadAxis.x = -GamePadAxis.x;
                if (s->invertAxes[3]) GamePadAxis.y = -GamePadAxis.y;
            }
            delta = GamePadAxis;
        } else {
            delta = {Input::GetAxis("Mouse X") * CurrentSensitivityX,
                     Input::GetAxis("Mouse Y") * CurrentSensitivityY};
        }
    } else {
        const bool locked = topDown && Controller->CameraParameters.LockCamera;
        // On this path delta stays zero, so mouse and gamepad are ignored and the view turns by
        // the touch delta alone.
        const auto& s = Controller->projectSettings;
        TPmouseDelta = CameraTouchInput(world(), Controller->UIManager.As<UIManager>().get(),
                                        s ? s->StickRange : 0, locked, false,
                                        {touchId, MobileTouchPointA, MobileTouchPointB,
                                         MobileMoveStickDirection, useCameraJoystic});
        if (locked) GamePadAxis = MobileMoveStickDirection;
    }
    AddLook(game::PlayerLook(delta + TPmouseDelta), topDown);
}

// Input comes first so that this frame's turn is part of the placement, and the upper body comes
// last because it aims at a point the placement has just moved. First person takes its own path
// and returns before any of this.
void CameraController::LateUpdate() {
    if (!Controller || !MainCamera) return;
    sortie::Controller& c = *Controller;
    const float dt = world().time().deltaTime;
    const CameraType view = c.TypeOfCamera;
    // Looking through a scope in first person, the bob runs at half speed.
    const InventoryLink* inventory = c.Inventory();
    const bool throughScope = CameraAim && view == CameraType::FirstPerson && inventory &&
                              inventory->AimSight().useScope;
    // A frame of 0.02 s advances the bob by 0.01 s through a scope.
    bobTime += throughScope ? dt / 2 : dt;
    // Holding the camera in front of an obstacle belongs to the third-person placement.
    if (view != CameraType::ThirdPerson) cameraHeldInFront_ = false;
    if (view == CameraType::FirstPerson) {
        if (CameraPosition) FpCameraRotation(dt);
        return;
    }
    sortie::Camera* cam = Camera.get();
    const Transform* head = c.BodyObjects.Head.get();
    if (view == CameraType::ThirdPerson) {
        LookInput(false);
        tpCheckIfOccluded();
        ChangeCurrentPosition();
        tpCalculateDesiredPosition();
    } else {
        // The locked camera keeps a fixed orientation, so look input is skipped here and
        // tdLockedAim() handles the aim instead.
        if (!c.CameraParameters.LockCamera) LookInput(true);
        tdCalculateDesiredPosition();
        // Runs before tdUpdatePosition(), so the line of sight is tested against the camera's
        // position before this frame's placement.
        if (cam && head)
            CharacterHelper::CheckCameraPoints(head->position(), transform().position(),
                                               disabledObjects, *cam);
    }
    // With time stopped, input and obstacle checks have already run, but pivot, rig and upper body
    // stay where they are. First person has returned earlier and is not held by this test.
    if (world().time().timeScale <= 0) return;
    if (view == CameraType::ThirdPerson) {
        tpUpdatePosition(dt);
    } else {
        tdUpdatePosition(dt);
        if (c.CameraParameters.LockCamera) tdLockedAim(dt);
    }
    if (body && BodyLookAt) {
        body::BodyLookAt(c, *BodyLookAt, {}, dt);
        body::BodyRotate(c);
    }
}

void CameraController::Aim() {
    if (!Controller || Controller->TypeOfCamera == CameraType::TopDown) return;
    Animator* a = Controller->anim.get();
    if (CameraAim) {
        // Cleared before DeepAim() is called, because DeepAim() calls Aim() while the flag is set
        // and the two would otherwise toggle each other.
        CameraAim = false;
        if (a) a->SetBool("Aim", false);
        if (Controller->TypeOfCamera == CameraType::FirstPerson && deepAim) DeepAim();
        Reset();
        return;
    }
    CameraAim = true;
    if (a) a->SetBool("Aim", true);
    // The normal field of view is taken only once the zoom-out has settled; taking it mid-way
    // would narrow the view with every quick toggle.
    if (Camera && std::fabs(Camera->fieldOfView - normDepth) <= 0.1f)
        normDepth = Camera->fieldOfView;
    Reset();
}

// Entering aims first and then asks for first person. If that request is refused, the character
// goes on aiming in third person with deepAim unset, and a later Aim() ends it without a view
// change.
void CameraController::DeepAim() {
    if (!Controller) return;
    const CameraType view = Controller->TypeOfCamera;
    if (!deepAim && view == CameraType::ThirdPerson) {
        if (!CameraAim) Aim();
        // Set only when the view change was accepted, so it never stays set in third person.
        if (camera::RequestView(*Controller, CameraType::FirstPerson)) deepAim = true;
        SetSensitivity();
    } else if (deepAim && view == CameraType::FirstPerson) {
        // When the aim is still on, this call already leaves first person through a nested
        // DeepAim(); the request below then merely asks for third person again.
        if (CameraAim) Aim();
        camera::RequestView(*Controller, CameraType::ThirdPerson);
        deepAim = false;
    }
}

void CameraController::ReloadParameters() {
    if (!Controller) return;
    sortie::Controller& c = *Controller;
    // Must precede the view test: ending a deep aim requests third person, and the branch below
    // has to see the resulting view.
    if (CameraAim) Aim();
    if (c.TypeOfCamera == CameraType::FirstPerson) {
        mouseX = mouseY = 0;
        // First person drops any local turn the upper body still carries from aiming in another
        // view.
        if (body) body->SetLocalRotation(QuatIdentity());
    } else {
        const Vec3 local = c.transform().localEulerAngles();
        mouseX = local.y;
        mouseY = local.x;
    }
    // Passing the current view as both arguments applies its parameters again without switching
    // views.
    CharacterHelper::ResetCameraParameters(c.TypeOfCamera, c.TypeOfCamera, c);
}

}  // namespace sortie
