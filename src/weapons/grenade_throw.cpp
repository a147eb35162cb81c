// A hand grenade's throw: the gate, the full-body or hands-only animation, the release after
// the throw clip (or at the clip's "LaunchGrenade" event) and the flying copy.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "src/weapons/weapon_holder_link.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/grenade_launch.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

// The character's inventory takes the next grenade into the hand once this one has left it.
void StartHandOver(const WeaponController& w) {
    if (WeaponHolderLink* holder = w.Holder()) holder->HandOverGrenade();
}

}  // namespace

// Both kinds of throw end in FlyGrenade(). The hands-only one starts it here, the full-body one
// first waits for its animation state in FullBodyGrenadeLaunch().
void WeaponController::ThrowGrenade(bool fullBody) {
    WeaponsHelper::Attack* a = CurrentAttack();
    sortie::Controller* c = Controller.get();
    if (!a) return;
    // The rate and ammo gate holds for local weapons only. The timer must be strictly above
    // RateOfAttack.
    if (!isMultiplayerWeapon && (rateOfAttackTimer <= a->RateOfAttack || a->curAmmo <= 0)) return;
    if (ThrowingGrenade()) return;

    if (fullBody) {
        weapons::SetAnimBool(c, "Pause", true);
        weapons::SetAnimBool(c, "LaunchGrenade", true);
        fullBodyThrowRoutine_ = StartRoutine(FullBodyGrenadeLaunch());
        return;
    }
    uiButtonAttack = false;
    rateOfAttackTimer = 0;
    weapons::SetAnimBool(c, "Attack", true);
    weapons::SnapLayerTo(c, 1, "Attack");
    flyGrenadeRoutine_ = StartRoutine(FlyGrenade());
    StartHandOver(*this);
}

Routine WeaponController::FullBodyGrenadeLaunch() {
    // The throw clip's time must count from the moment the base layer is in the throw state, not
    // from the blend leading to it.
    co_await WaitUntil([this] { return weapons::LayerIn(Controller.get(), 0, "Grenade_Throw"); });
    flyGrenadeRoutine_ = StartRoutine(FlyGrenade());
    StartHandOver(*this);
}

Routine WeaponController::FlyGrenade() {
    const WeaponsHelper::Attack* a = CurrentAttack();
    const AnimationClip* clip = a && !a->WeaponAttacks.empty() ? a->WeaponAttacks[0].get() : nullptr;
    if (!clip)
        Log::Warning(gameObject().name() +
                         ": Attacks.WeaponAttacks[0] (the throw clip) is missing; the grenade "
                         "leaves the hand at once",
                     this);
    // The clip's length is the release delay: a 1.2 s clip lets go after 1.2 s, a missing one
    // after 0 s.
    co_await Wait(clip ? clip->length : 0);
    LaunchGrenade();
}

// Both routines are stopped because a full-body throw still waiting for its state would otherwise
// start FlyGrenade() later.
void WeaponController::StopFlyGrenade() {
    StopRoutine(flyGrenadeRoutine_);
    StopRoutine(fullBodyThrowRoutine_);
}

void WeaponController::LaunchGrenade() {
    WeaponsHelper::Attack* a = CurrentAttack();
    // A launch ends by deactivating this weapon, so a second call for the same throw, from the
    // clip event and then the timer, is turned down here and spends no second grenade.
    if (!a || !gameObject().activeInHierarchy()) return;
    sortie::Controller* c = Controller.get();
    Transform& self = transform();

    // The copy is made under an inactive holder, so the weapon's own components never run on
    // it; it wakes as a projectile when it leaves the holder.
    GameObject* holder = world().CreateObject("Grenade Launch");
    holder->SetActive(false);
    GameObject* copy = world().Instantiate(gameObject(), self.position(), self.rotation(),
                                           &holder->transform());
    if (!copy) {
        world().DestroyImmediate(holder);
        return;
    }
    copy->SetActive(true);
    // Removed at once and not at the end of the frame, so these components are gone before the
    // copy wakes.
    if (auto* controller = copy->GetComponent<WeaponController>()) world().DestroyImmediate(controller);
    if (auto* line = copy->GetComponent<LineRenderer>()) world().DestroyImmediate(line);

    auto* p = copy->AddComponent<FlyingProjectile>();
    p->isGrenade = true;
    p->isMultiplayerWeapon = isMultiplayerWeapon;
    p->WeaponImage = WeaponImage;
    p->FlashExplosion = a->FlashExplosion;
    p->ApplyForce = a->ApplyForce;
    p->stickOnObject = a->StickToObject;
    // Taken from this weapon, which still has its character and camera; the copy's own controller
    // is already destroyed.
    p->m_CurrentVelocity = WeaponsHelper::GrenadeLaunchVelocity(*this, self.position());
    p->ExplodeWhenTouchGround = a->ExplodeWhenTouchGround;
    p->Speed = a->FlySpeed;
    p->GrenadeExplosionTime = a->GrenadeExplosionTime;
    p->damage = a->weapon_damage;
    if (c) p->Owner = c;
    p->explosion = a->Explosion;

    // The projectile's fields must be complete by now, as it wakes on leaving the holder. The
    // holder is destroyed only afterwards, or it would take the copy with it.
    copy->transform().SetParent(nullptr, true);
    world().DestroyImmediate(holder);
    if (auto* audio = copy->GetComponent<AudioSource>(); audio && a->AttackAudio) {
        audio->PlayOneShot(a->AttackAudio);
    } else {
        Log::Warning("(Weapon) <color=yellow>Missing component</color> [Attack Audio].", this);
    }
    // A grenade that explodes on contact gets no fuse here.
    if (!p->ExplodeWhenTouchGround) p->StartFuse();

    // Ammo is spent at the release, so a throw stopped before this point costs none.
    a->curAmmo -= 1;
    canDrawGrenadesPath = false;
    gameObject().SetActive(false);
}

}  // namespace sortie
