#pragma once
// CameraController: the character's camera rig. It sits on a child object of the character
// that carries the main camera, offers third person, first person and top down, and after all
// per-frame updates places the camera for the current view and turns the upper body toward
// the aim point.
//
// The rig's pivot "Camera" (MainCamera) is moved and rotated; this object hangs under it,
// offset by the view's offsets. "preOclCamera" marks where the third-person camera would be
// without obstacles; "BodyLookAt" is the point the upper body aims at.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/math/mathx.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "src/character/aim_sight_query.h"
#include "src/character/camera_offset.h"
#include "src/character/camera_rig_link.h"
#include "src/character/controller.h"

namespace sortie {

// A fresh rig's offsets: all 0 but the top-down angles.
inline CharacterHelper::CameraOffset RigCameraOffset() {
    CharacterHelper::CameraOffset offset;
    offset.tdLockCameraAngle = 90;  // degrees, pitch of the locked top-down camera
    offset.TopDownAngle = 80;       // degrees, pitch of the free top-down camera
    return offset;
}

class CameraController : public Behaviour, public CameraRigLink {
public:
    static constexpr const char* kTypeName = "CameraController";

    Ref<CameraController> OriginalScript;  // no run-time use
    CharacterHelper::CameraOffset CameraOffset = RigCameraOffset();
    Ref<sortie::Controller> Controller;  // the character
    Ref<Transform> targetLookAt;         // no use
    Ref<Transform> CameraPosition;       // first-person anchor, re-parented to the head bone
    Ref<Transform> Crosshair;            // crosshair root
    Ref<GameObject> LayerCamera;         // overlay camera, created at set-up
    float CrosshairOffsetX = 0;          // crosshair in the free top-down view, pixels
    float CrosshairOffsetY = 300;
    float maxMouseAbsolute = 0;  // first-person pitch limits, degrees
    float minMouseAbsolute = 0;
    float cameraMovementDistance = 5;  // third person: pivot point to camera, metres
    float cameraDistanse = 0;          // top down: camera to the ground along its view, metres
    bool CameraAim = false;            // the view is zoomed for aiming
    bool deepAim = false;              // aiming switched the view from third to first person
    bool Occlusion = false;            // no use
    bool cameraDebug = false;          // re-apply the offsets every frame
    bool setCameraType = false;        // the move into the current view has finished
    bool canViewTarget = false;        // while entering a view the pivot may look at the character
    bool useCameraJoystic = false;     // the on-screen camera stick is deflected
    bool canUseCursorInPause = false;  // the cursor stays usable while paused
    bool cameraPause = false;          // look input frozen (the inventory wheel)
    bool cameraOcclusion = false;      // the third-person camera is pulled in by an obstacle
    Ref<sortie::Camera> Camera;        // the main camera, on this object
    Ref<sortie::Camera> AimCamera;     // scopes and aim textures; inactive at start
    Vec2 targetDirection{0};           // first-person base orientation (pitch, yaw), degrees
    Vec2 _mouseAbsolute{0};            // first-person look accumulators, degrees
    Vec2 _smoothMouse{0};
    Ref<ui::Image> upPart;  // crosshair parts
    Ref<ui::Image> leftPart;
    Ref<ui::Image> rightPart;
    Ref<ui::Image> downPart;
    Ref<ui::Image> middlePart;
    Vec3 desiredCameraPosition{0};  // placement targets and the smoothed pivot position
    Vec3 desiredBodyLookAtPosition{0};
    Vec3 _position{0};
    Vec3 bodyLookAtPosition{0};
    Vec3 LastMousePosition{0};  // top-down cursor point in the world
    Vec2 mouseDelta{0};         // first-person look input of this frame
    Vec2 TPmouseDelta{0};       // touch look input of the other views
    std::array<Vec2, 5> currentCrosshairPositions{};
    Vec2 GamePadAxis{0};      // gamepad or camera-stick look input
    Vec2 LastGamepadAxis{0};  // last top-down aim direction (x, z), kept after release
    Quat desiredRotation = QuatIdentity();         // first-person target rotation
    std::vector<Ref<GameObject>> disabledObjects;  // blockers whose mesh is hidden
    Ref<Transform> preOcclededCamera;              // "preOclCamera"
    Ref<Transform> MainCamera;                     // the pivot "Camera"
    Ref<Transform> BodyLookAt;                     // "BodyLookAt"
    Ref<Transform> body;                           // the character's TopBody
    float CurrentSensitivityX = 0;
    float CurrentSensitivityY = 0;
    float mouseX = 0;  // yaw of the third-person and top-down views, degrees
    float mouseY = 0;  // pitch, degrees
    float velX = 0;    // smoothing velocities of the pivot, m/s
    float velY = 0;
    float velZ = 0;
    float normDepth = 60;  // field of view when not aiming, degrees; the camera's at set-up
    // Third-person rig offsets, metres: the rig's local position under the pivot, which looks
    // at the character, so a larger distance brings the camera closer to the character.
    float CurrentDistance = 0;
    float CurrentOffsetX = 0;
    float CurrentOffsetY = 0;
    float desiredDistance = 0;
    float desiredOffsetX = 0;
    float floorHeight = 0;  // height of the ground under the hips, metres
    float bobTime = 0;      // first-person bob, seconds along the curve
    float lastBobTime = 0;
    float curveTransitionValue = 0;
    float textuteAlpha = 0;          // no use
    float crosshairMultiplier = 1;  // crosshair spread factor
    Vec2 MobileMoveStickDirection{0};
    Vec2 MobileTouchPointA{0};
    Vec2 MobileTouchPointB{0};
    bool canChangeCurve = false;  // no use
    bool cursorImageHasChanged = false;
    bool useGamepad = false;  // the last look input came from the gamepad
    AnimationCurve currentCurve = CharacterHelper::FlatBobCurve();
    AnimationCurve newCurve = CharacterHelper::FlatBobCurve();
    int touchId = -1;  // finger of the touch look, -1 when free
    std::array<Ref<Collider>, 2> _occlusionCollisers{};

    template <class V>
    void Visit(V& v) {
        v("OriginalScript", OriginalScript);
        v("CameraOffset", CameraOffset);
        v("Controller", Controller);
        v("targetLookAt", targetLookAt);
        v("CameraPosition", CameraPosition);
        v("Crosshair", Crosshair);
        v("CrosshairOffsetX", CrosshairOffsetX);
        v("CrosshairOffsetY", CrosshairOffsetY);
        v("cameraMovementDistance", cameraMovementDistance);
        v("cameraDebug", cameraDebug);
        v("canUseCursorInPause", canUseCursorInPause);
        v("AimCamera", AimCamera);
        v("upPart", upPart);
        v("leftPart", leftPart);
        v("rightPart", rightPart);
        v("downPart", downPart);
        v("middlePart", middlePart);
    }

    // --- what the character asks of its rig (CameraRigLink) ---
    // camera::PressViewKey and camera::RequestView on the character.
    bool PressViewKey(sortie::Controller& character) override;
    bool RequestView(sortie::Controller& character, CharacterHelper::CameraType type) override;
    // body::SnapAlignCharacterWithCamera.
    void AlignCharacterWithCamera(sortie::Controller& character, float frameTime) override;
    // maxMouseAbsolute and minMouseAbsolute.
    void SetFirstPersonPitchLimits(float min, float max) override;
    // Aim(), CameraAim and Occlusion.
    void ToggleAim() override;
    // cameraMovementDistance; BodyLookAt's position.
    void EaseMovementDistance(float target, float factor) override;
    std::optional<Vec3> AimPoint() const override;
    bool Aiming() const override;
    bool AimOccluded() const override;
    // MainCameraComponent(); canUseCursorInPause.
    sortie::Camera* ViewCamera() const override { return MainCameraComponent(); }
    void SetCursorInPause(bool on) override { canUseCursorInPause = on; }

    // --- lifecycle ---
    // Takes the camera on this object.
    void Awake() override;
    // Builds the rig's objects, anchors CameraPosition to the head bone and enters the view.
    void Start() override;
    // Input device, offsets toward the aim or normal values, and the aiming zoom.
    void Update() override;
    // Look input and placement for the current view, then the upper-body aim.
    void LateUpdate() override;

    // --- crosshair and cursor (crosshair_step.cpp) ---
    // Each frame: the cursor's visibility, lock and picture, whether the crosshair shows, its
    // spread and parts, its place for the view, and the pick-up hint.
    void CrosshairStep();

    // --- aiming ---
    // Toggles the aiming zoom and "Aim" (nothing top down).
    void Aim();
    // Aims by entering first person from third person, and leaves it again.
    void DeepAim();
    // Ends the aim and applies the current view again (a character that is activated).
    void ReloadParameters();

    // --- view state ---
    // Sensitivities of the current view and aim state.
    void SetSensitivity();
    // Re-applies the view: "Head" shown or hidden on the three cameras, the sensitivities, and
    // in third person the rig offsets from the configured distance and offsets.
    void Reset();
    // The view's animator flags and layer weights.
    void SetAnimVariables() override;
    // Leaving first person: the pivot may look at the character again 0.01 s later.
    void SetFPCamera();

    // --- third person (after all per-frame updates) ---
    // Pulls the camera in while something lies between the head and the camera, and lets it
    // out again once the unobstructed spot and the sides are free.
    void tpCheckIfOccluded();
    // Eases the current distance and side offset toward their targets (per frame).
    void ChangeCurrentPosition();
    // The floor under the hips and the pivot targets of camera and aim point.
    void tpCalculateDesiredPosition();
    // Places pivot and rig, then the aim point; dt in seconds.
    void tpUpdatePosition(float dt);
    // Adds a look delta (degrees) to yaw and, outside the top-down view, pitch, then clamps
    // the pitch to the third-person limits. A non-finite delta is ignored.
    void AddLook(const Vec2& delta, bool topDown);

    // Look input of the third-person and top-down views (gamepad, else mouse, plus the touch
    // look delta), unless paused or not the active character.
    void LookInput(bool topDown);

    // --- first person ---
    // The first-person camera: look input, rotation, the move into the view, and the bob.
    void FpCameraRotation(float dt);
    // One frame of first-person rotation from a raw look delta (before sensitivity): the
    // smoothed accumulators, the pitch clamp, desiredRotation. A non-finite delta counts as 0.
    void FpRotate(Vec2 rawDelta);

    // --- top down ---
    // The floor under the hips and the camera target 10 m out at the top-down angle - 10.
    void tdCalculateDesiredPosition();
    // Places pivot and rig (free: following the yaw; locked: fixed in world orientation),
    // and in the free view the aim point ahead of the character; dt in seconds.
    void tdUpdatePosition(float dt);
    // Locked view: the aim point from a stick direction, kept when the stick is released.
    void tdStickAim(const Vec2& stick);
    // Locked view: the aim point from the stick (gamepad or touch screen) or the cursor.
    void tdLockedAim(float dt);

private:
    // Gamepad axis of binding slot `slot` (raw), 0 without a binding.
    float GamepadAxis(int slot) const;
    bool LookPaused() const;
    bool TouchScreen() const;
    void EaseOffsets(float dt);
    // The aiming zoom of the main camera, and the held weapon's sight: the aim texture
    // shown over the aim camera's view in first person, or the scope's aim camera drawing
    // into the scope texture. Without either the aim camera is off.
    void Zoom(float dt);
    // Outside the first-person aim: the aim picture fades out, a scope keeps drawing.
    void SightFade(const AimSightQuery& sight);
    static constexpr float kSightFade = 0.5f;     // share of the gap closed per frame
    static constexpr float kSightHidden = 0.01f;  // an aim picture this faint is hidden
    // The upper body takes the pivot's rotation, then the offsets and the measurement.
    void UpperBodyFollowsPivot();
    void Bob(float dt);
    // The camera used for near-plane corners (this object's), or null.
    sortie::Camera* MainCameraComponent() const;
    void HeadLayer(bool show);
    float FloorUnderHips() const;
    // Third person: when something stands between the head and the camera as the offsets
    // place it, the camera is held in front of it (its near plane clear of it) until the
    // occlusion easing has brought the placed spot in front too. The occlusion test keeps
    // working on the placed spot.
    void KeepCameraInFrontOfObstacles();
    // Where the occlusion test looks for the camera: the placed spot while the camera is held.
    Vec3 OcclusionTestPosition() const;
    // Logs once which crosshair parts are missing.
    void ReportMissingCrosshairParts();
    bool crosshairPartsReported_ = false;
    bool cameraHeldInFront_ = false;  // this frame's camera sits nearer the head than placed
    Vec3 placedRigLocalPosition_{0};  // the rig's local position as the offsets place it, m
};

}  // namespace sortie
