// The attack gate, the dispatch to the attack routines and the change of attack mode.
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/math/mathx.h"
#include "src/weapons/weapon_holder_link.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;
using CameraType = CharacterHelper::CameraType;

constexpr float kAimBeforeAttackSeconds = 0.7f;  // the weapon comes up before a hip shot
constexpr float kBarrelSpinUp = 10;              // barrel speed units per second
constexpr float kBarrelMaxSpeed = 30;            // degrees per frame
// Below this speed the minigun turns without firing. It has to stay at or under kBarrelMaxSpeed,
// or the barrel could not reach it.
constexpr float kBarrelFiringSpeed = 20;

// A weapon without an inventory has no prompt, so this gives false and does not block the attack.
bool PickUpPrompt(const WeaponController& w) {
    const WeaponHolderLink* holder = w.Holder();
    return holder && holder->AimsAtPickUp();
}

bool Paused(const Controller* c) { return (c && c->isPause) || weapons::CameraPaused(c); }

}  // namespace

// An accepted press returns from inside the first branch, so the code after it runs only when the
// trigger is up or the attack is refused, and does the winding down for `type`. curAmmo must be
// above 0 for every attack type here, melee included.
void WeaponController::Attack(bool isAttack, const std::string& type) {
    sortie::Controller* c = Controller.get();
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!a) return;
    const float dt = world().time().delta();

    if (isAttack && !isReloadEnabled && !Paused(c) && canAttack && !PickUpPrompt(*this) &&
        a->curAmmo > 0) {
        // Restarted by each accepted press, so the lowering in Update counts its five seconds from
        // the last one and held fire keeps the weapon up.
        disableAimAfterAttackTimer = 0;
        if (c && c->TypeOfCamera == CameraType::ThirdPerson && !isAimEnabled && activeAimTP &&
            !DetectObject && aimForAttack) {
            // One wait at a time: held fire while the aim is refused must not queue a shot
            // per frame that all land after the trigger is released.
            if (!IsRoutineRunning(aimBeforeAttackRoutine_)) {
                // Aim toggles, so the !isAimEnabled test above is what makes this call a raise.
                // The flag marks the aim as raised by the press, which lets Update lower it later.
                Aim(false, false, false);
                aimWasSetBeforeAttack = true;
                aimBeforeAttackRoutine_ = StartRoutine(AimBeforeAttack(type));
            }
            // A flame lit at the end of an earlier wait (the aim was refused then) goes out
            // while the weapon comes up: it burns only while its fuel runs.
            if (a->AttackType == TypeOfAttack::Flame) FireAttackOff();
            return;
        }
        // Spinning comes before the dispatch, which fires from 20 up. With one accepted call per
        // frame a barrel at rest gets there after about 2 s (10 per second) and reaches the cap of
        // 30 after about 3 s.
        if (a->AttackType == TypeOfAttack::Minigun)
            BarrelRotationSpeed = std::min(BarrelRotationSpeed + dt * kBarrelSpinUp, kBarrelMaxSpeed);
        SwitchAttack(type);
        return;
    }

    if (type == "Single") {
        if (a->AttackType == TypeOfAttack::Melee) {
            // A third-person strike ends after half the attack interval: with RateOfAttack 1 the
            // blow is over after 0.5 s there and after 1 s in the other views.
            const bool thirdPerson = c && c->TypeOfCamera == CameraType::ThirdPerson;
            const float strike = thirdPerson ? a->RateOfAttack / 2 : a->RateOfAttack;
            if (activateMeleeTimer && rateOfAttackTimer > strike) MeleeAttackOff();
        } else {
            // The attack pose ends with the shorter of the fire interval and the first attack
            // clip: 1.2 s and a 0.8 s clip give 0.8 s. Without a clip the interval alone counts,
            // and a reload ends the pose at once.
            const AnimationClip* clip = a->WeaponAttacks.empty() ? nullptr : a->WeaponAttacks[0].get();
            const float lowerAfter =
                clip ? std::min(a->RateOfAttack, clip->length) : a->RateOfAttack;
            if (rateOfAttackTimer > lowerAfter || isReloadEnabled)
                weapons::SetAnimBool(c, "Attack", false);
        }
    } else if (type == "Auto") {
        if (a->AttackType == TypeOfAttack::Flame) FireAttackOff();
        weapons::SetAnimBool(c, "Attack", false);
        // The barrel slows at the rate it sped up. The step can pass zero (0.1 less 0.16 at a
        // 0.016 s frame), so the clamp at the end is needed to keep the barrel from turning
        // backwards.
        BarrelRotationSpeed -= dt * kBarrelSpinUp;
    }
    if (!playNoAmmoSound && a->curAmmo <= 0 && a->AttackType != TypeOfAttack::Melee &&
        !weapons::CameraPaused(c) && !isReloadEnabled) {
        if (a->NoAmmoShotAudio)
            if (auto* audio = GetComponent<AudioSource>()) audio->PlayOneShot(a->NoAmmoShotAudio);
        // Set even when no sound could be played, so the block is not entered again until the flag
        // is cleared.
        playNoAmmoSound = true;
    }
    BarrelRotationSpeed = std::max(BarrelRotationSpeed, 0.0f);
}

// `type` is taken by value because the routine outlives the call that started it, and a reference
// could dangle after the wait. SwitchAttack looks up the attack that is current when the wait
// ends, not the one at the press.
Routine WeaponController::AimBeforeAttack(std::string type) {
    co_await Wait(kAimBeforeAttackSeconds);
    SwitchAttack(type);
}

// Each attack type answers to one of the two trigger types, and a call with the other fires
// nothing. The noise radius is still moved, by a tenth of the gap at a 0.02 s frame.
void WeaponController::SwitchAttack(const std::string& type) {
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!a) return;
    if (sortie::Controller* c = Controller.get())
        c->noiseRadius =
            mathx::Lerp(c->noiseRadius, currentNoiseRadius, world().time().delta() * 5);
    const bool single = type == "Single";
    switch (a->AttackType) {
        case TypeOfAttack::Bullets:
            // Firing mode 0 takes only "Single" and mode 1 only the other type, so one press
            // cannot fire in both modes.
            if ((single && a->currentBulletType == 0) || (!single && a->currentBulletType == 1))
                BulletAttack();
            break;
        case TypeOfAttack::Minigun:
            // A barrel let go at 30 stays at 20 or more for about 1 s, and a new press within that
            // time fires without a fresh spin-up.
            if (!single && BarrelRotationSpeed >= kBarrelFiringSpeed) BulletAttack();
            break;
        case TypeOfAttack::Rockets:
        case TypeOfAttack::GrenadeLauncher:
            if (single) RocketAttack();
            break;
        case TypeOfAttack::Melee:
            if (single) MeleeAttack();
            break;
        case TypeOfAttack::Grenade:
            if (single) {
                const sortie::Controller* c = Controller.get();
                ThrowGrenade(c && c->TypeOfCamera == CameraType::ThirdPerson && !isAimEnabled);
            }
            break;
        case TypeOfAttack::Flame:
            if (!single) FireAttack();
            break;
    }
}

void WeaponController::ChangeAttack() {
    sortie::Controller* c = Controller.get();
    // Only the local weapon is gated and raises the synchronisation flag; a remote copy goes
    // straight to the change.
    if (!isMultiplayerWeapon) {
        if (isReloadEnabled || PickUpPrompt(*this) || Paused(c)) return;
        MultiplayerChangeAttack = true;
    }
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!a) return;
    // An attack with both modes active is left only from mode 1. With such an attack A and another
    // attack B the order is A single, A auto, B, A single.
    if (a->AttackType == TypeOfAttack::Bullets && a->BulletsSettings.size() >= 2 &&
        a->BulletsSettings[0].Active && a->BulletsSettings[1].Active && a->currentBulletType == 0) {
        a->currentBulletType = 1;
        ChangeBulletType();
        return;
    }
    // The mode being left stops hurting and sounding: its damage trigger off, a looping
    // attack sound stopped.
    if (BoxCollider* trigger = a->AttackCollider.get()) trigger->SetEnabled(false);
    if (attackAudioPlay) {
        if (auto* audio = GetComponent<AudioSource>()) audio->Stop();
        attackAudioPlay = false;
    }
    weapons::SetAnimBool(c, "Attack", false);

    // CurrentAttack gave non-null, so Attacks is not empty and the modulo is defined. With one
    // attack the index wraps to itself.
    currentAttack = (currentAttack + 1) % static_cast<int>(Attacks.size());
    WeaponsHelper::Attack& next = Attacks[static_cast<size_t>(currentAttack)];
    if (next.AttackType == TypeOfAttack::Bullets || next.AttackType == TypeOfAttack::Minigun) {
        // Entering starts in mode 0; an attack still in mode 1 from last time would be left at the
        // next change without offering its single mode.
        if (next.AttackType == TypeOfAttack::Bullets && next.BulletsSettings.size() >= 2 &&
            next.BulletsSettings[0].Active && next.BulletsSettings[1].Active)
            next.currentBulletType = 0;
        ChangeBulletType();
    }
}

// An index outside BulletsSettings leaves the earlier damage, rate and spread in force.
void WeaponController::ChangeBulletType() {
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!a || a->currentBulletType < 0 ||
        a->currentBulletType >= static_cast<int>(a->BulletsSettings.size()))
        return;
    const WeaponsHelper::BulletsSettings& s = a->BulletsSettings[size_t(a->currentBulletType)];
    a->weapon_damage = s.weapon_damage;
    a->RateOfAttack = s.RateOfShoot;
    a->ScatterOfBullets = s.ScatterOfBullets;
    // Aiming halves the spread of the next shot (0.06 becomes 0.03), while the attack keeps the
    // full value.
    _scatter = isAimEnabled ? s.ScatterOfBullets * 0.5f : s.ScatterOfBullets;
}

}  // namespace sortie
