// A melee strike: the clip chosen at random (hands layer, or the whole body in third person),
// the strike's animation and its damage box, on until the attack gate ends the strike.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/game/helper.h"
#include "src/weapons/random_index.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using CameraType = CharacterHelper::CameraType;

// Rejects the -1 that GetRandomIndex gives for an empty list, an index past the end, and a slot
// without a clip.
bool HasClip(const WeaponsHelper::Attack::ClipList& clips, int index) {
    return index >= 0 && index < int(clips.size()) && clips[size_t(index)];
}

}  // namespace

// A local weapon passes the rate gate and draws its clip; a multiplayer weapon skips both and
// plays the indices already stored in it. Both then share the override and animation steps, but
// only the local one arms the damage box and the timers.
void WeaponController::MeleeAttack() {
    WeaponsHelper::Attack* a = CurrentAttack();
    sortie::Controller* c = Controller.get();
    if (!a) return;
    const bool thirdPerson = c && c->TypeOfCamera == CameraType::ThirdPerson;
    if (!isMultiplayerWeapon) {
        // The elapsed time must exceed RateOfAttack: at a rate of 0.5, a timer of exactly 0.5 is
        // still refused.
        if (rateOfAttackTimer <= a->RateOfAttack) return;
        const auto& clips = thirdPerson ? a->WeaponAttacksFullBody : a->WeaponAttacks;
        if (clips.empty()) {
            Log::Error(gameObject().name() + ": Attacks." +
                           (thirdPerson ? "WeaponAttacksFullBody" : "WeaponAttacks") +
                           " is empty; the melee weapon cannot strike",
                       this);
            return;
        }
        animationIndex = WeaponsHelper::GetRandomIndex(clips, lastAttackAnimationIndex);
        // Crouch clips are optional. With an empty list the old crouch index stays, and HasClip
        // rejects it below.
        if (thirdPerson && !a->WeaponAttacksFullBodyCrouch.empty())
            crouchAnimationIndex = WeaponsHelper::GetRandomIndex(a->WeaponAttacksFullBodyCrouch,
                                                                 lastCrouchAttackAnimationIndex);
    }

    if (c) {
        // The overrides are gathered first, so the controller is updated at most once per strike,
        // and not at all when no Set reports a change.
        bool changed = false;
        if (!thirdPerson && HasClip(a->WeaponAttacks, animationIndex))
            changed |= c->ClipOverrides.Set("_WeaponAttack", a->WeaponAttacks[size_t(animationIndex)]);
        if (thirdPerson && HasClip(a->WeaponAttacksFullBody, animationIndex))
            changed |= c->ClipOverrides.Set("_FullbodyMeleeAttack",
                                            a->WeaponAttacksFullBody[size_t(animationIndex)]);
        if (thirdPerson && HasClip(a->WeaponAttacksFullBodyCrouch, crouchAnimationIndex))
            changed |= c->ClipOverrides.Set(
                "_FullbodyCrouchMeleeAttack",
                a->WeaponAttacksFullBodyCrouch[size_t(crouchAnimationIndex)]);
        if (changed && c->newController) c->ClipOverrides.ApplyTo(*c->newController);
    }

    weapons::SnapLayerTo(c, 1, "Attack");
    if (thirdPerson)
        if (Animator* animator = weapons::CharacterAnimator(c)) {
            const char* state = c->isCrouch ? "Crouch Melee" : "Melee";
            // The full-body strike plays on layer 0. If that layer lacks the state, Play is
            // skipped and the bools below are still set.
            if (animator->HasState(0, state)) animator->Play(state, 0, 0);
        }
    weapons::SetAnimBool(c, "MeleeAttack", true);
    weapons::SetAnimBool(c, "Attack", true);
    if (isMultiplayerWeapon) return;

    uiButtonAttack = false;
    // The strike begins before its collider is enabled, so contacts made by the box belong to the
    // new strike. A missing collider only logs a warning; the timers still run.
    damage_.BeginStrike();
    if (BoxCollider* box = a->AttackCollider.get())
        box->SetEnabled(true);
    else
        Log::Warning("(Weapon) <color=red>Missing component</color> [Melee Collider].", this);
    // Restarts the wait that the rate gate at the top measures.
    rateOfAttackTimer = 0;
    activateMeleeTimer = true;
}

// Undoes what MeleeAttack switched on. Without a current attack there is no box to disable, but
// the timer flag and the animator bools are still cleared.
void WeaponController::MeleeAttackOff() {
    if (WeaponsHelper::Attack* a = CurrentAttack())
        if (BoxCollider* box = a->AttackCollider.get()) box->SetEnabled(false);
    activateMeleeTimer = false;
    sortie::Controller* c = Controller.get();
    weapons::SetAnimBool(c, "Attack", false);
    weapons::SetAnimBool(c, "Pause", false);
    weapons::SetAnimBool(c, "MeleeAttack", false);
}

}  // namespace sortie
