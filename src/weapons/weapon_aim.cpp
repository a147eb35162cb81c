// Raising and lowering the weapon, the crouch hand positions and the timed walk release.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/weapons/aim_gate.h"
#include "src/weapons/hand_step.h"
#include "src/weapons/ik_targets.h"
#include "src/weapons/random_index.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;
using CameraType = CharacterHelper::CameraType;

constexpr float kViewChangeSettleSeconds = 0.5f;  // no aiming this soon after a view change
constexpr float kWalkWithWeaponSeconds = 0.5f;

bool EitherHandsLayerIn(const Controller* c, std::string_view state) {
    return weapons::LayerIn(c, 1, state) || weapons::LayerIn(c, 2, state);
}

// The gates a local weapon's aim passes.
bool MayAim(const WeaponController& w, const Controller& c) {
    // The rig can be null; the occlusion gate below is then skipped.
    const CameraController* rig = weapons::RigOf(&c);
    if (c.TypeOfCamera == CameraType::FirstPerson && !w.activeAimFP) return false;
    if (c.TypeOfCamera == CameraType::ThirdPerson && !w.activeAimTP) return false;
    if (rig && rig->cameraOcclusion) return false;
    // A view changed 0.3 s ago still refuses the aim; from 0.5 s on it passes.
    if (w.isReloadEnabled || c.changeCameraTypeTimeout < kViewChangeSettleSeconds) return false;
    // aimTimeout reads the other way round from its name: true means the aim input is free, false
    // that an earlier aim change still holds it.
    if (weapons::AnimBool(&c, "Pause") || !w.aimTimeout) return false;
    if (!weapons::AnimBool(&c, "HasWeaponTaken") || EitherHandsLayerIn(&c, "Take Weapon"))
        return false;
    return !(w.isShotgun && EitherHandsLayerIn(&c, "Attack"));
}

}  // namespace

// A toggle: it raises the weapon when isAimEnabled is false and lowers it otherwise. The camera,
// scatter and aimTimeout change only for a local weapon; a multiplayer weapon skips MayAim and
// gets just the flag and the hand movement.
void WeaponController::Aim(bool instantly, bool notSendToMultiplayer, bool gamepadInput) {
    sortie::Controller* c = Controller.get();
    const WeaponsHelper::Attack* a = CurrentAttack();
    if (!c || !a) return;
    const bool local = !isMultiplayerWeapon;
    if (local && !MayAim(*this, *c)) return;
    // Lowering clears the flag, raising by gamepad sets it, and raising by other input leaves it
    // as it was.
    if (isAimEnabled || gamepadInput) activeAimByGamepadButton = !isAimEnabled;
    CameraController* rig = weapons::RigOf(c);
    const bool thirdPerson = c->TypeOfCamera == CameraType::ThirdPerson;

    // Third-person melee aims with the camera alone; isAimEnabled and the hands stay as they are.
    if (thirdPerson && a->AttackType == TypeOfAttack::Melee) {
        if (rig && WeaponsHelper::CanAim(isMultiplayerWeapon, *c)) rig->Aim();
        return;
    }
    if (!CanUseAimIK) {
        Log::Warning(
            "You haven't set the position of the hands for aiming. Go to the [Tools -> Vantor -> "
            "Adjust] to do that.",
            &gameObject());
        return;
    }
    if (!WeaponsHelper::CanAim(isMultiplayerWeapon, *c) || !setHandsPositionsAim) return;

    if (!isAimEnabled) {
        if (local) {
            if (rig) rig->Aim();
            // Aiming halves the spread, for example 0.04 to 0.02. Both branches compute it from
            // the attack's own value, so repeated aiming does not accumulate.
            _scatter = a->ScatterOfBullets * 0.5f;
            aimTimeout = false;
        }
        isAimEnabled = true;
    } else {
        // With switchToFpCamera, a second call in third person goes on to the deeper aim instead
        // of lowering, and isAimEnabled stays true. Passing instantly skips this and lowers the
        // weapon.
        if (thirdPerson && switchToFpCamera && !instantly) {
            if (local && rig) rig->DeepAim();
            return;
        }
        if (local) {
            if (rig) rig->Aim();
            aimTimeout = false;
            _scatter = a->ScatterOfBullets;
        }
        (void)notSendToMultiplayer;
        isAimEnabled = false;
    }

    // The aim state has already changed by now; only the hand movement is dropped, because the
    // wall pose or another transition has the hands.
    if (DetectObject || !setHandsPositionsCrouch || !setHandsPositionsObjectDetection) {
        // No hand transition now, so none will give the aim input back: give it back here.
        aimTimeout = true;
        return;
    }
    if (!isAimEnabled) aimWasSetBeforeAttack = false;
    // Marks the hands as moving. While it is false, Aim, CrouchHands and the wall check all hold
    // back, so two transitions cannot pull at the same targets.
    setHandsPositionsAim = false;
    if (thirdPerson) setCrouchHandsFirstly = false;
    Transform* right = IkObjects.RightObject.get();
    // With the left target under the right one, both hands travel as one.
    if (Transform* left = IkObjects.LeftObject.get(); left && right) left->SetParent(right, true);
    weapons::SetAnimBool(c, "CanWalkWithWeapon", false);
    if (!EitherHandsLayerIn(c, "Take Weapon")) {
        weapons::SnapLayerTo(c, 1, "Idle");
        weapons::SnapLayerTo(c, 2, "Idle");
    }
    // The transition starts from the pose being left.
    if (const WeaponsHelper::WeaponInfo* preset = CurrentPreset()) {
        using WeaponsHelper::HandState;
        // isAimEnabled was flipped above, so false here means the aim pose is the one being left.
        // When raising, crouch counts only in third person.
        const HandState from = !isAimEnabled                  ? HandState::Aim
                               : thirdPerson && c->isCrouch ? HandState::Crouch
                                                             : HandState::Norm;
        IKHelper::ChangeIKPosition(*this, IKHelper::PoseOf(*preset, from), world().time().delta());
    }
}

// Toggles between the normal and crouch hand poses by ActiveCrouchHands. It does not look at
// isCrouch, so the caller must call it once per change of stance.
void WeaponController::CrouchHands() {
    sortie::Controller* c = Controller.get();
    if (!c || c->AdjustmentScene || c->TypeOfCamera == CameraType::FirstPerson) return;
    if (!setHandsPositionsAim || !setHandsPositionsCrouch || !setHandsPositionsObjectDetection)
        return;
    // The aim and wall poses take precedence over the crouch hands.
    if (!CanUseCrouchIK || isAimEnabled || DetectObject) return;
    using WeaponsHelper::HandState;
    const WeaponsHelper::WeaponInfo* preset = CurrentPreset();
    const float dt = world().time().delta();
    // The transition starts from the pose being left.
    if (ActiveCrouchHands) {
        // A preset with IK disabled in the normal state gets no transition back: only
        // ActiveCrouchHands is cleared, and setHandsPositionsCrouch stays true so nothing waits
        // for a movement that never starts.
        if (!preset || !preset->disableIkInNormalState) {
            setHandsPositionsCrouch = false;
            if (preset) IKHelper::ChangeIKPosition(*this, IKHelper::PoseOf(*preset, HandState::Crouch), dt);
        }
        ActiveCrouchHands = false;
    } else {
        setHandsPositionsCrouch = false;
        ActiveCrouchHands = true;
        if (preset) IKHelper::ChangeIKPosition(*this, IKHelper::PoseOf(*preset, HandState::Norm), dt);
    }
}

void WeaponController::WalkWithWeaponTimeout() { StartRoutine(WalkWithWeaponRoutine()); }

Routine WeaponController::WalkWithWeaponRoutine() {
    // Controller is read after the wait, so the flag goes to whichever character holds the weapon
    // by then. Each call starts its own wait.
    co_await Wait(kWalkWithWeaponSeconds);
    weapons::SetAnimBool(Controller.get(), "CanWalkWithWeapon", true);
}

}  // namespace sortie
