// The rig's side of CameraRigLink: what the character's own steps ask of its camera rig.
#include "src/camera/body_alignment.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_switch.h"

namespace sortie {

// The camera:: prefix is needed: unqualified, the name would find this member and call itself.
bool CameraController::PressViewKey(sortie::Controller& character) {
    return camera::PressViewKey(character);
}

bool CameraController::RequestView(sortie::Controller& character,
                                   CharacterHelper::CameraType type) {
    return camera::RequestView(character, type);
}

void CameraController::AlignCharacterWithCamera(sortie::Controller& character, float frameTime) {
    body::SnapAlignCharacterWithCamera(character, frameTime);
}

// Takes effect at the next FpRotate, which clamps the pitch to these; entering first person again
// overwrites them.
void CameraController::SetFirstPersonPitchLimits(float min, float max) {
    minMouseAbsolute = min;
    maxMouseAbsolute = max;
}

void CameraController::ToggleAim() {
    Aim();
}

// Each call covers a fraction of what remains: from 2 toward 4 with factor 0.25 gives 2.5.
void CameraController::EaseMovementDistance(float target, float factor) {
    cameraMovementDistance = mathx::Lerp(cameraMovementDistance, target, factor);
}

// An empty result means there is no aim target, which keeps it distinct from a target at the
// origin.
std::optional<Vec3> CameraController::AimPoint() const {
    if (const Transform* aim = BodyLookAt.get()) return aim->position();
    return std::nullopt;
}

bool CameraController::Aiming() const {
    return CameraAim;
}

// Reads Occlusion, not the cameraOcclusion that the crosshair step uses.
bool CameraController::AimOccluded() const {
    return Occlusion;
}

}  // namespace sortie
