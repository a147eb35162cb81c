// The top-down camera: free or locked placement and the aim point from the stick or the
// cursor.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_points.h"
#include "src/camera/rig_queries.h"
#include "src/game/helper.h"

namespace sortie {

using camera::Finite;
using camera::Within;

// Only mouseX is passed, so vertical look input has no part in this placement. The floor height is
// stored first because tdUpdatePosition and tdStickAim build their own heights on it.
void CameraController::tdCalculateDesiredPosition() {
    if (!Controller) return;
    floorHeight = FloorUnderHips();
    desiredCameraPosition = CharacterHelper::CalculatePosition(
        mouseX, 10, *Controller, CameraOffset.TopDownAngle - 10, floorHeight, "camera");
}

// Free mode lets the pivot follow the smoothed position and face the character; locked mode keeps
// it unrotated above the character and tilts the rig instead. Both share the setCameraType
// transition: blend by halves until near the targets, then place directly.
void CameraController::tdUpdatePosition(float dt) {
    Transform* pivot = MainCamera.get();
    if (!Controller || !pivot) return;
    const auto& p = Controller->CameraParameters;
    const bool locked = p.LockCamera;
    Transform& rig = transform();
    rig.SetLocalEulerAngles(vec3::zero);
    if (locked) {
        rig.SetLocalEulerAngles({CameraOffset.tdLockCameraAngle, 0, 0});
        // With the pivot unrotated, the rig's local offsets run along the world axes, so the
        // locked view does not turn with the character or the look input.
        pivot->SetEulerAngles(vec3::zero);
    }
    // Runs in locked mode too, although the result is not used there, so _position stays current
    // for a switch to the free camera.
    _position.x = mathx::SmoothDamp(_position.x, desiredCameraPosition.x, velX, p.tdSmoothX, dt);
    _position.y = mathx::SmoothDamp(_position.y, desiredCameraPosition.y, velY, p.tdSmoothX, dt);
    _position.z = mathx::SmoothDamp(_position.z, desiredCameraPosition.z, velZ, p.tdSmoothX, dt);

    const Vec3 character = Controller->transform().position();
    const Vec3 lookAt{character.x, floorHeight + Controller->headHeight, character.z};
    // With the floor at 2 and a TDLockCameraDistance of 5, the locked pivot stands at height 12
    // and the rig 5 above it, at 17.
    const Vec3 pivotTarget = locked ? Vec3(character.x, floorHeight + 10, character.z) : _position;
    // Locked: the distance is the rig's height above the pivot.
    const Vec3 rigTarget =
        locked ? Vec3(CameraOffset.tdLockCameraOffsetX, CameraOffset.TDLockCameraDistance,
                      CameraOffset.tdLockCameraOffsetY)
               : Vec3(CameraOffset.tdCameraOffsetX, CameraOffset.tdCameraOffsetY,
                      CameraOffset.TD_Distance);
    if (setCameraType) {
        pivot->SetPosition(pivotTarget);
        rig.SetLocalPosition(rigTarget);
        if (!locked) pivot->LookAt(lookAt);
    } else {
        pivot->SetPosition(mathx::Lerp(pivot->position(), pivotTarget, 0.5f));
        rig.SetLocalPosition(mathx::Lerp(rig.localPosition(), rigTarget, 0.5f));
        if (Within(pivot->position(), pivotTarget, 0.1f) &&
            Within(rig.localPosition(), rigTarget, 0.01f))
            setCameraType = true;
        // During the transition the pivot turns to the character only when canViewTarget allows
        // it; after the transition it does so on every free update.
        if (!locked && canViewTarget) pivot->LookAt(lookAt);
    }

    // The locked camera's aim point is left alone here, because tdLockedAim and tdStickAim place
    // it.
    if (!locked) {
        // Ahead of the character, opposite the camera across the head.
        Transform* aim = BodyLookAt.get();
        const Transform* head = Controller->BodyObjects.Head.get();
        const Transform* hips = Controller->BodyObjects.Hips.get();
        if (aim && head) {
            const Vec3 at = pivot->position();
            aim->SetPosition({at.x, hips ? hips->position().y : character.y, at.z});
            // A half turn about the vertical axis mirrors x and z and keeps the height: with the
            // head at x 3 and the pivot at x 1, the aim point lands at x 5.
            aim->RotateAround(head->position(), vec3::up, 180);
        }
        bodyLookAtPosition = _position;
    }
}

// Puts the aim point five units from the character in the last valid stick direction, at
// defaultHeight above the floor, or at the hips' height above the character's origin when
// defaultHeight is not positive.
void CameraController::tdStickAim(const Vec2& stick) {
    Transform* aim = BodyLookAt.get();
    if (!Controller || !aim) return;
    float g = Controller->defaultHeight;
    if (g <= 0) {
        const Transform* hips = Controller->BodyObjects.Hips.get();
        g = hips ? hips->position().y - Controller->transform().position().y : 0;
    }
    if (Finite(stick)) {
        const Vec3 d = mathx::Normalized(Vec3(stick.x, stick.y, 0) * 100.0f);
        // Only a near unit-length result replaces the stored direction, so the aim holds when the
        // stick gives none. A stick at (0.3, 0.4) becomes (0.6, 0.8) and puts the aim 3 along x
        // and 4 along z.
        if (glm::length(d) > 0.9f) LastGamepadAxis = {d.x, d.y};
    }
    const Vec3 character = Controller->transform().position();
    aim->SetPosition(Vec3(character.x, floorHeight + g, character.z) +
                     Vec3(LastGamepadAxis.x, 0, LastGamepadAxis.y) * 5.0f);
}

// Gamepad and touch input go to tdStickAim; otherwise the cursor is projected into the world and
// the aim point moves toward it at a limited speed. A pause leaves the aim point where it is.
void CameraController::tdLockedAim(float dt) {
    if (!Controller || Controller->isPause || cameraPause) return;
    if (useGamepad || TouchScreen()) {
        LookInput(true);
        tdStickAim(GamePadAxis);
        return;
    }
    Transform* aim = BodyLookAt.get();
    sortie::Camera* cam = Camera.get();
    const Transform* hips = Controller->BodyObjects.Hips.get();
    if (!aim || !cam || !hips) return;
    float g = Controller->defaultHeight;
    if (g <= 0) g = hips->position().y - Controller->transform().position().y;

    const Transform& rig = transform();
    RaycastHit hit;
    // This is the depth for ScreenToWorldPoint below. Taking g off lifts the point from the floor
    // to about hip height: for a camera looking straight down, a hit at 15 with g at 1 gives 14.
    if (Physics::Raycast(rig.position(), rig.forward(), hit, 100, Helper::layerMask()))
        cameraDistanse = hit.distance - g;
    else
        cameraDistanse = glm::length(hips->position() - rig.position());
    const Vec3 mouse = camera::CursorAimPoint(Input::mousePosition(),
                                              Controller->CameraParameters.CursorImage.get());
    // Serves as the target when the cursor's ray hits nothing. A hit replaces it, but takes its
    // height from the hips so the aim stays level over uneven ground.
    LastMousePosition = cam->ScreenToWorldPoint({mouse.x, mouse.y, cameraDistanse});
    const Ray ray = cam->ScreenPointToRay(mouse);
    if (Physics::Raycast(ray.origin, ray.direction, hit, kInfinity, Helper::layerMask()))
        LastMousePosition = {hit.point.x, hips->position().y, hit.point.z};
    const Vec3 target = LastMousePosition;
    // A height gap above 1 is closed slowly. At sensitivity 1 and a dt of 0.02 the aim moves at
    // most 0.1 per call, against 2 otherwise.
    const float speed = std::fabs(target.y - aim->position().y) > 1 ? 5.0f : 100.0f;
    aim->SetPosition(mathx::MoveTowards(
        aim->position(), target, speed * Controller->CameraParameters.tdXMouseSensitivity * dt));
}

}  // namespace sortie
