// Third-person placement: obstacle handling with easing back, the pivot targets, the
// smoothed follow and the aim point.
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

using camera::Within;

// Adjusts only the desired distance and side offset; ChangeCurrentPosition later eases the current
// values toward them. A blocked view moves the rig in and returns early, so closing in and
// recovering never happen in the same call. Steps are fixed amounts per call, not scaled by time.
void CameraController::tpCheckIfOccluded() {
    sortie::Camera* cam = MainCameraComponent();
    const Transform* head = Controller ? Controller->BodyObjects.Head.get() : nullptr;
    if (!cam || !head) return;
    const Transform& rig = transform();
    const Vec3 from = head->position();
    const Vec3 at = OcclusionTestPosition();

    // A result above -1 counts as blocked. The distance is the rig's local z under a pivot that
    // faces the character, so raising it brings the camera nearer, up to 4.5.
    if (CharacterHelper::CheckCameraPoints(from, at, disabledObjects, rig, *cam) > -1) {
        desiredDistance = std::min(desiredDistance + 0.2f, 4.5f);
        // Sideways toward the character, never below 0.3 (an offset already nearer stays).
        if (Physics::Raycast(at - rig.right() * 2.0f, rig.right(), 5, kAllLayers) &&
            desiredOffsetX > 0.3f)
            desiredOffsetX = std::max(desiredOffsetX - 0.1f, 0.3f);
        return;
    }

    // Recovery is judged at preOcclededCamera when it is set, since the place the camera would
    // return to has to be clear, not just the one it occupies now.
    const Vec3 spot = preOcclededCamera ? preOcclededCamera->position() : at;
    const float b = CharacterHelper::CheckCameraPoints(from, spot, disabledObjects, rig, *cam);
    bool spotFree = true;
    const int ignored = Layers::GetMask({"Grass", "Character", "Enemy", "Head"});
    if (!Physics::OverlapSphere(spot, 0.5f, ~ignored).empty()) {
        cameraOcclusion = true;
        spotFree = false;
    }
    // Both casts span the same six units across the camera, from opposite ends, and either hit
    // stops the side offset from widening again.
    const bool sidesFree = !Physics::Raycast(at - rig.right() * 3.0f, rig.right(), 6, kAllLayers) &&
                           !Physics::Raycast(at + rig.right() * 3.0f, -rig.right(), 6, kAllLayers);
    if (spotFree && sidesFree)
        desiredOffsetX = std::min(desiredOffsetX + 0.1f, CameraOffset.tpCameraOffsetX);
    // Below CameraOffset.Distance the value climbs 0.01 per call; above it, min brings it to that
    // limit at once, and the easing of CurrentDistance softens the jump.
    if (b <= -1 && spotFree)
        desiredDistance = std::min(desiredDistance + 0.01f, CameraOffset.Distance);
    if (std::fabs(desiredOffsetX - CameraOffset.tpCameraOffsetX) <= 0.2f &&
        std::fabs(desiredDistance - CameraOffset.Distance) <= 0.2f)
        cameraOcclusion = false;
}

// Closes 60% of the remaining gap per call: from 0 toward 1 the value goes 0.6, then 0.84.
void CameraController::ChangeCurrentPosition() {
    CurrentDistance = mathx::Lerp(CurrentDistance, desiredDistance, 0.6f);
    CurrentOffsetX = mathx::Lerp(CurrentOffsetX, desiredOffsetX, 0.6f);
}

// The floor height is refreshed first because both placements below use it, and tpUpdatePosition
// reads it again for its look-at height. The two positions share the same angles and differ in
// their distance.
void CameraController::tpCalculateDesiredPosition() {
    if (!Controller) return;
    floorHeight = FloorUnderHips();
    desiredCameraPosition = CharacterHelper::CalculatePosition(
        mouseY, mouseX, cameraMovementDistance, *Controller, floorHeight, Controller->isJump);
    desiredBodyLookAtPosition = CharacterHelper::CalculatePosition(mouseY, mouseX, 5, *Controller,
                                                                   floorHeight, Controller->isJump);
}

// Smooths the pivot toward the desired position, then places the rig in the pivot's local space.
// While setCameraType is false both blend toward their targets; once both are close it turns true
// and later calls place them directly. Needs the results of tpCalculateDesiredPosition.
void CameraController::tpUpdatePosition(float dt) {
    Transform* pivot = MainCamera.get();
    if (!Controller || !pivot) return;
    const Transform* head = Controller->BodyObjects.Head.get();
    const auto& p = Controller->CameraParameters;
    Transform& rig = transform();
    rig.SetLocalEulerAngles({-1, 0, 0});

    _position.x = mathx::SmoothDamp(_position.x, desiredCameraPosition.x, velX, p.tpSmoothX, dt);
    _position.y = mathx::SmoothDamp(_position.y, desiredCameraPosition.y, velY, p.tpSmoothY, dt);
    _position.z = mathx::SmoothDamp(_position.z, desiredCameraPosition.z, velZ, p.tpSmoothX, dt);

    const Vec3 rigTarget{CurrentOffsetX, CurrentOffsetY, CurrentDistance};
    // While an obstacle holds the camera, the rig's real local position is the shortened one.
    // Blending from the remembered placement lets the transition continue; starting from the held
    // position would pull it back on each call.
    const Vec3 placed = cameraHeldInFront_ ? placedRigLocalPosition_ : rig.localPosition();
    if (setCameraType) {
        pivot->SetPosition(_position);
        placedRigLocalPosition_ = rigTarget;
        rig.SetLocalPosition(rigTarget);
        const Vec3 character = Controller->transform().position();
        // A headHeight of -1 means no fixed height is available, so the head bone is followed.
        // Otherwise the look-at point keeps a constant height above the floor and ignores the
        // bone's own movement.
        const bool followHead = Controller->CameraFollowCharacter || Controller->headHeight == -1 ||
                                Controller->isJump || Controller->isCrouch;
        if (followHead) {
            if (head) pivot->LookAt(*head);
        } else {
            pivot->LookAt({character.x, floorHeight + Controller->headHeight, character.z});
        }
    } else {
        pivot->SetPosition(mathx::Lerp(pivot->position(), _position, 0.5f));
        // Each call halves the gap: with a still target, a rig offset of 1 shrinks to about 0.008
        // after seven calls, inside the 0.01 tolerance.
        placedRigLocalPosition_ = mathx::Lerp(placed, rigTarget, 0.5f);
        rig.SetLocalPosition(placedRigLocalPosition_);
        if (Within(pivot->position(), _position, 0.1f) &&
            Within(placedRigLocalPosition_, rigTarget, 0.01f))
            setCameraType = true;
        if (canViewTarget && head) pivot->LookAt(*head);
    }
    // Has to follow the pivot's move and turn, because it reads the rig's resulting world
    // position.
    KeepCameraInFrontOfObstacles();

    // The aim point: ahead of the character, opposite the camera across the head, 5 degrees
    // to the side of the exact view direction.
    if (Transform* aim = BodyLookAt.get(); aim && head) {
        const Vec3 pivotPoint = head->position();
        // The first rotation is used only for its height, the second only for x and z. Turning 180
        // degrees about the x axis mirrors the height across the head: with the head at 1.6, a
        // point at 2.6 ends at 0.6, so a high camera aims low.
        aim->SetPosition(desiredBodyLookAtPosition);
        aim->RotateAround(pivotPoint, vec3::right, 180);
        const float height = aim->position().y;
        aim->SetPosition(desiredBodyLookAtPosition);
        aim->RotateAround(pivotPoint, vec3::up, 185);
        const Vec3 at = aim->position();
        aim->SetPosition({at.x, height, at.z});
    }
    bodyLookAtPosition = desiredBodyLookAtPosition;
}

// Gives the placement the camera would have without the obstacle hold. Testing the held position
// instead could find a clear view, ease the camera back and start the cycle again.
Vec3 CameraController::OcclusionTestPosition() const {
    if (cameraHeldInFront_ && MainCamera)
        return MainCamera->TransformPoint(placedRigLocalPosition_);
    return transform().position();
}

// Moves only the rig's world position and leaves placedRigLocalPosition_ at the unshortened
// placement, which the next blend and occlusion test rely on. The flag is cleared first so that
// each early return means "not held".
void CameraController::KeepCameraInFrontOfObstacles() {
    cameraHeldInFront_ = false;
    const sortie::Camera* cam = MainCameraComponent();
    const Transform* head = Controller ? Controller->BodyObjects.Head.get() : nullptr;
    if (!cam || !head) return;
    const Vec3 from = head->position();
    const Vec3 to = transform().position();
    const float length = glm::length(to - from);
    // Written as a negation so that a NaN length is rejected too, along with one too short to
    // divide by.
    if (!(length > 1e-4f)) return;
    const Vec3 direction = (to - from) / length;
    // The near plane's corners lie this far from the camera; a sphere of that radius swept
    // from the head stops where the near plane would first reach into an obstacle.
    const float t = std::tan(cam->fieldOfView * 0.5f * mathx::kDeg2Rad);
    const float a = cam->aspect();
    // The corner is one near distance ahead, t of them up and t * a across. With a near plane of
    // 0.1, a 90 degree field of view and aspect 2, the reach is 0.1 * sqrt(6), about 0.245.
    const float reach = cam->nearClipPlane * std::sqrt(1 + t * t * (1 + a * a));
    RaycastHit hit;
    if (!(reach > 0) || !Physics::SphereCast(from, reach, direction, hit, length,
                                             Helper::layerMask(), QueryTriggerInteraction::Ignore))
        return;
    transform().SetPosition(from + direction * hit.distance);
    cameraHeldInFront_ = true;
}

}  // namespace sortie
