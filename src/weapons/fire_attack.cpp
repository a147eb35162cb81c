// The flamethrower: while the automatic attack is held the weapon's flame effects burn, its
// looping sound plays, fuel (seconds) runs down and its damage box is on; released, all of it
// stops at once.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {

void WeaponController::FireAttack() {
    WeaponsHelper::Attack* a = CurrentAttack();
    sortie::Controller* c = Controller.get();
    if (!a || isReloadEnabled) return;
    weapons::SetAnimBool(c, "Attack", true);

    auto* audio = GetComponent<AudioSource>();
    if (!attackAudioPlay) {
        weapons::SnapLayerTo(c, 1, "Attack");
        if (a->AttackAudio && audio) {
            audio->clip = a->AttackAudio;
            audio->loop = true;
            audio->Play();
            attackAudioPlay = true;
        } else {
            Log::Warning("(Weapon) <color=yellow>Missing component</color> [AttackAudio].", this);
        }
    }

    bool burning = false;
    if (a->AttackSpawnPoint) {
        // The weapon's own flame systems burn while the trigger is held (a copy per frame
        // would leave instances that never end).
        for (const Ref<ParticleSystem>& effect : a->AttackEffects) {
            ParticleSystem* ps = effect.get();
            if (!ps) continue;
            burning = true;
            ps->emissionEnabled = true;
            if (!ps->isPlaying()) ps->Play();
        }
    }
    if (burning) {
        a->curAmmo = std::max(0.0f, a->curAmmo - world().time().delta());
        if (!isMultiplayerWeapon) MultiplayerFire = true;
    } else {
        Log::Error("(Weapon) <color=red>Missing components</color>: [AttackSpawnPoint] and/or "
                   "[Fire_prefab]. Add it, otherwise the flamethrower won't attack.",
                   this);
    }

    if (BoxCollider* box = a->AttackCollider.get()) {
        if (burning) box->SetEnabled(true);
    } else {
        Log::Error("(Weapon) <color=red>Missing components</color>: [FireCollider]. Add it, "
                   "otherwise the flamethrower won't attack.",
                   this);
    }
}

void WeaponController::FireAttackOff() {
    WeaponsHelper::Attack* a = CurrentAttack();
    if (attackAudioPlay) {
        if (auto* audio = GetComponent<AudioSource>()) audio->Stop();
        attackAudioPlay = false;
    }
    if (!a) return;
    if (BoxCollider* box = a->AttackCollider.get()) box->SetEnabled(false);
    for (const Ref<ParticleSystem>& effect : a->AttackEffects)
        if (ParticleSystem* ps = effect.get()) ps->Stop();
}

}  // namespace sortie
