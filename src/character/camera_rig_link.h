#pragma once
// What the character asks of its camera rig. The rig's module builds on the character's, so the
// character reaches its rig through this interface, which the rig implements.
#include <optional>

#include "engine/math/mathx.h"
#include "src/character/character_enums.h"

namespace sortie {

class Camera;
class Controller;

class CameraRigLink {
public:
    virtual ~CameraRigLink() = default;

    // The view key: switches to the next allowed view unless refused; true when a view was
    // entered.
    virtual bool PressViewKey(Controller& character) = 0;
    // A request for `type` (deep aim): true when accepted.
    virtual bool RequestView(Controller& character, CharacterHelper::CameraType type) = 0;
    // The character's per-frame whole-body turn toward the camera's view.
    virtual void AlignCharacterWithCamera(Controller& character, float frameTime) = 0;
    // The first-person pitch limits, degrees.
    virtual void SetFirstPersonPitchLimits(float min, float max) = 0;
    // The view's animator flags and layer weights.
    virtual void SetAnimVariables() = 0;
    // The aiming zoom (the rig's Aim()): toggles it; whether the view is zoomed now
    // (CameraAim); whether the rig's Occlusion flag refuses aiming.
    virtual void ToggleAim() = 0;
    // The third-person camera's distance from the pivot point eases toward `target` (metres)
    // by `factor` (0..1) of the remaining gap.
    virtual void EaseMovementDistance(float target, float factor) = 0;
    // The point the upper body aims at (the rig's BodyLookAt), once the rig has made it.
    virtual std::optional<Vec3> AimPoint() const = 0;
    virtual bool Aiming() const = 0;
    virtual bool AimOccluded() const = 0;
    // The camera that shows the character's view; null before the rig has one.
    virtual Camera* ViewCamera() const = 0;
    // The cursor stays usable while the game is paused (canUseCursorInPause).
    virtual void SetCursorInPause(bool on) = 0;
};

}  // namespace sortie
