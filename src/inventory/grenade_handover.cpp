// The hand-over after a hand-grenade throw: once the grenade has left the hand and the throw
// has played out, the next grenade is taken into the hand while grenades are left, else the
// inventory steps on to the next weapon. Also the throw clip's release event.
#include "engine/core/world.h"
#include "src/character/controller.h"
#include "src/character/character_animator.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

// Seconds: the longest the follow-through is waited for, so a controller whose throw state
// never ends cannot leave the hand empty for good.
constexpr float kFollowThroughLimit = 3;

// The throw is still playing: the whole body's throw on the base layer, or the hands' throw
// clip not yet at its end.
bool ThrowPlaying(const Controller* c) {
    const Animator* a = character_anim::CharacterAnimator(c);
    if (!a) return false;
    if (a->GetCurrentAnimatorStateInfo(0).IsName("Grenade_Throw")) return true;
    if (InventoryManager::kFirstPersonHandsLayer >= a->layerCount()) return false;
    const AnimatorStateInfo hands =
        a->GetCurrentAnimatorStateInfo(InventoryManager::kFirstPersonHandsLayer);
    return hands.IsName("Attack") && hands.normalizedTime < 1;
}

}  // namespace

void InventoryManager::TakeGrenade() {
    StopRoutine(takeGrenadeRoutine_);
    sortie::WeaponController* grenade = HeldWeapon();
    if (!grenade) return;
    takeGrenadeRoutine_ = StartRoutine(HandOverAfterThrow(Ref<sortie::WeaponController>(grenade)));
}

Routine InventoryManager::HandOverAfterThrow(Ref<sortie::WeaponController> grenade) {
    // A throw given up for another weapon, or a grenade gone with its holder, hands nothing on.
    auto abandoned = [this, grenade] { return !grenade || HeldWeapon() != grenade.get(); };
    co_await WaitUntil([&] { return abandoned() || !grenade->gameObject().activeSelf(); });
    if (abandoned()) co_return;
    float waited = 0;
    co_await WaitWhile([&] {
        waited += world().time().delta();
        return waited < kFollowThroughLimit && ThrowPlaying(Controller.get());
    });
    if (abandoned()) co_return;
    // The grenade that was thrown is put away and can no longer end its own attack.
    character_anim::SetAnimBool(Controller.get(), "Attack", false);
    TakeNewGreande();
}

void InventoryManager::LaunchGrenade() {
    sortie::WeaponController* grenade = HeldWeapon();
    // Only a throw under way releases: the event also comes from a second hands layer
    // playing the same clip, and from a throw clip previewed without a grenade in hand.
    if (!grenade || !grenade->ThrowingGrenade()) return;
    grenade->StopFlyGrenade();
    grenade->LaunchGrenade();
}

}  // namespace sortie
