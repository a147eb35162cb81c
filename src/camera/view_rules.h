#pragma once
// The rules of changing view, as plain functions of the character's state: which view the
// view key leads to, when a change is refused, and the animator flags and layer weights that
// each view sets.
#include <array>
#include <optional>

#include "src/character/camera_parameters.h"
#include "src/character/character_enums.h"

namespace sortie {
class Animator;
}

namespace sortie::camera {

using CharacterHelper::CameraType;

// The view the view key leads to from `current`, tried in order per view: third person ->
// first person, else top down; top down -> third person, else first person; first person ->
// top down, else third person. Nullopt when neither target is allowed.
std::optional<CameraType> ViewByInput(CameraType current,
                                      const CharacterHelper::CameraParameters& parameters);

// What may refuse a change of view.
struct ViewChangeConditions {
    bool paused = false;           // the character's isPause
    bool adjustmentScene = false;  // pausing does not refuse in the adjustment scene
    bool jumping = false;
    bool animatorPause = false;         // the animator's "Pause"
    bool weaponReloading = false;       // the held weapon reloads
    bool weaponAimHandsSet = true;      // the held weapon has set its aim hand positions
    float changeCameraTypeTimeout = 0;  // seconds since the last change of view
};

// The view key accepts a change at most once a second; a request (deep aim) every half second.
inline constexpr float kViewKeyTimeout = 1.0f;      // seconds
inline constexpr float kViewRequestTimeout = 0.5f;  // seconds

bool ViewKeyAccepted(const ViewChangeConditions& conditions);
bool ViewRequestAccepted(const ViewChangeConditions& conditions);

// One press of the view key: when accepted, restarts the timeout (also when no view is
// allowed) and returns the view to switch to; nullopt when refused or none is allowed.
std::optional<CameraType> PressViewKey(CameraType current,
                                       const CharacterHelper::CameraParameters& parameters,
                                       ViewChangeConditions conditions, float& timeout);

// The animator state a view sets. An empty weight leaves that layer as it is.
struct ViewAnimatorState {
    bool FPS = false;
    bool TPS = false;
    bool TDS = false;
    bool clearsOtherFlags = true;       // false: only the view's own flag is set (SetAnimVariables)
    bool clearsHasWeaponTaken = false;  // entering first person clears "HasWeaponTaken"
    std::array<std::optional<float>, 4> layerWeights{};  // layers 0..3
    std::optional<int> currentAnimatorLayer;  // layer of the hand IK (1 first person, else 2)
};

// On entering a view (the switch): all three flags, the weights and the IK layer.
ViewAnimatorState EnterViewAnimatorState(CameraType view, bool inventoryHasAnyWeapon);
// SetAnimVariables (set-up, remote copies): third person and top down set their own flag and,
// only with a weapon in the inventory, the weights; first person as on entering.
ViewAnimatorState ViewFlagsAnimatorState(CameraType view, bool inventoryHasAnyWeapon);

// Writes the flags and weights to the animator (layers it lacks are skipped); the IK layer
// is the caller's to store.
void ApplyViewAnimatorState(Animator& animator, const ViewAnimatorState& state);

}  // namespace sortie::camera
