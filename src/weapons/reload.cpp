// Reloading: the request with its gates, the wait for the hands, the timed move of
// ammunition from the reserve and the end of the reload animation.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;
using CameraType = CharacterHelper::CameraType;

constexpr float kAmmoBeforeClipEnd = 0.3f;  // seconds: the rounds arrive this early
// Pause between the hands' arrival and the start of the reload.
constexpr float kAfterHandsSeconds = 0.1f;

// Without a clip the length is 0, so the waits built on it end at once.
float ReloadLength(const WeaponsHelper::Attack& a) {
    return a.WeaponReload ? a.WeaponReload->length : 0.0f;
}

}  // namespace

// Two flags refuse a second request: reloadVoidHasBeenActivated from acceptance, isReloadEnabled
// from the actual start. ReloadProcess clears both.
void WeaponController::Reload() {
    sortie::Controller* c = Controller.get();
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!c || !a || a->AttackType == TypeOfAttack::Grenade) return;
    if (weapons::LayerIn(c, 1, "Attack") || weapons::LayerIn(c, 2, "Attack")) return;
    if (isReloadEnabled || reloadVoidHasBeenActivated) return;
    // A crouched third-person character reloads only from its two idle crouch states.
    if (c->TypeOfCamera == CameraType::ThirdPerson && c->isCrouch &&
        !weapons::LayerIn(c, 0, "Crouch_Idle") && !weapons::LayerIn(c, 0, "Crouch_Aim_Idle"))
        return;
    if (!isMultiplayerWeapon) {
        if (a->inventoryAmmo <= 0 || a->curAmmo >= a->maxAmmo || DetectObject) return;
        if (c->isPause && weapons::CameraPaused(c)) return;
    }
    // Set before the wait for the hands, so another request during that wait is refused.
    reloadVoidHasBeenActivated = true;
    if (c->TypeOfCamera == CameraType::FirstPerson && isAimEnabled) {
        Aim(false, true, false);
        StartRoutine(ReloadTimeout());
    } else {
        StartReloading();
    }
}

void WeaponController::StartAutoReload() {
    const WeaponsHelper::Attack* a = CurrentAttack();
    // Nothing to load from an empty reserve: reloading it would loop for ever.
    if (!a || a->inventoryAmmo <= 0 || a->AttackType == TypeOfAttack::Grenade) return;
    startReload = true;
    StartRoutine(ReloadTimeout());
}

// Holds the reload until the aim transition's flag is set, which the hand step does when the
// targets arrive. If it is already set, only the short pause remains.
Routine WeaponController::ReloadTimeout() {
    co_await WaitUntil([this] { return setHandsPositionsAim; });
    co_await Wait(kAfterHandsSeconds);
    StartReloading();
}

void WeaponController::StartReloading() {
    const WeaponsHelper::Attack* a = CurrentAttack();
    if (!a) return;
    isReloadEnabled = true;
    weapons::SetAnimBool(Controller.get(), "Reload", true);
    if (!isMultiplayerWeapon) MultiplayerReload = true;
    if (a->ReloadAudio) {
        if (auto* audio = GetComponent<AudioSource>()) audio->PlayOneShot(a->ReloadAudio);
    } else {
        Log::Warning(
            "(Weapon) <color=yellow>Missing component</color> [ReloadAudio]. Add it, otherwise "
            "the sound of reloading won't be played.",
            &gameObject());
    }
    if (!a->WeaponReload)
        Log::Warning(
            "(Weapon) <color=yellow>Missing component</color> [WeaponReload]. Add the reload clip; "
            "without it the rounds are loaded at once.",
            &gameObject());
    // Both routines start together from one length. For a 2 s clip the rounds arrive at 1.7 s and
    // the animation bool drops at 2 s.
    const float length = ReloadLength(*a);
    StartRoutine(DisableAnimation(length));
    StartRoutine(ReloadProcess(length));
}

Routine WeaponController::DisableAnimation(float clipLength) {
    co_await Wait(clipLength);
    weapons::SetAnimBool(Controller.get(), "CanWalkWithWeapon", false);
    weapons::SetAnimBool(Controller.get(), "Reload", false);
    WalkWithWeaponTimeout();
}

Routine WeaponController::ReloadProcess(float clipLength) {
    // Clamped so that a clip shorter than 0.3 s, or none, gives no negative wait.
    co_await Wait(std::max(clipLength - kAmmoBeforeClipEnd, 0.0f));
    // The reload flags clear when the rounds arrive, before the animation ends, and even if there
    // is no current attack.
    isReloadEnabled = false;
    reloadVoidHasBeenActivated = false;
    // The attack is fetched again because the weapon's state may have changed during the wait.
    if (WeaponsHelper::Attack* a = CurrentAttack()) {
        // With maxAmmo 30 and curAmmo 12, 18 are missing: a reserve of 10 gives 22 loaded and 0
        // left, while a reserve of 50 gives 30 loaded and 32 left. The total is unchanged either
        // way.
        const float missing = a->maxAmmo - a->curAmmo;
        if (a->inventoryAmmo < missing) {
            a->curAmmo += a->inventoryAmmo;
            a->inventoryAmmo = 0;
        } else {
            a->inventoryAmmo -= missing;
            a->curAmmo = a->maxAmmo;
        }
    }
    attackAudioPlay = false;
    startReload = false;
}

}  // namespace sortie
