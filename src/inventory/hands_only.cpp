// Hands only: every weapon put away, the hands' own clips, and the animator's weapon bools.
#include "engine/core/log.h"
#include "src/character/controller.h"
#include "src/game/onscreen_controls.h"
#include "src/game/ui_manager.h"
#include "src/character/character_animator.h"
#include "src/inventory/inventory_manager.h"

namespace sortie {

// Puts the weapons away first, then clears the held-weapon references, the take routine and the IK
// blend, and only then swaps in the hands' clips. The two flags at the end tell the other methods
// that bare hands are now current.
void InventoryManager::HandsOnly(bool sendToNetwork) {
    sortie::Controller* c = Controller.get();
    (void)sendToNetwork;
    if (auto* ui = c ? c->UIManager.As<UIManager>().get() : nullptr)
        if (ui::Text* ammo = ui->CharacterUI.WeaponAmmo.get()) ammo->gameObject().SetActive(false);
    // The weapon objects are only deactivated and their slot entries kept, so a later switch can
    // bring one back.
    NullWeapons();
    // Nothing is held any more: a weapon's take routine would otherwise finish on a weapon put
    // away, and the damage model would read the put-away weapon as the punch's.
    WeaponController = {};
    currentWeapon = {};
    character_anim::SetAnimBool(c, "NoWeapons", true);
    StopRoutine(takeRoutine_);
    takeRoutine_ = 0;
    if (c) c->speedDivider = 1;
    if (Animator* a = character_anim::CharacterAnimator(c)) {
        a->Play("Take Weapon", kFirstPersonHandsLayer);
        a->Play("Take Weapon", kThirdPersonHandsLayer);
    }
    // IKPass returns before it advances this blend while no weapon is current, so the next weapon
    // starts from 0.
    SmoothIKSwitch = 0;

    // The hands' clips in the weapon placeholders; a missing clip leaves its placeholder.
    if (c) {
        struct Fill {
            const char* placeholder;
            // A reference to the member pointer, valid because the table lives only within this
            // call.
            const std::shared_ptr<AnimationClip>& clip;
            const char* warning;
        };
        const Fill fills[] = {
            {"_WeaponIdle", HandsIdle,
             "<color=yellow>Missing Component</color> [Hands Idle] animation."},
            {"_WeaponWalk", HandsWalk,
             "<color=yellow>Missing Component</color> [Hands Walk] animation."},
            {"_WeaponRun", HandsRun,
             "<color=yellow>Missing Component</color> [Hands Run] animation."},
        };
        for (const Fill& f : fills) {
            if (f.clip)
                c->ClipOverrides.Set(f.placeholder, f.clip);
            else
                Log::Warning(f.warning, this);
        }
        if (c->newController) c->ClipOverrides.ApplyTo(*c->newController);
    }

    // The attack control punches with bare hands.
    if (c && UsesOnScreenControls(c->projectSettings.get()))
        if (auto* ui = c->UIManager.As<UIManager>().get())
            if (GameObject* attack = ui->uiButtons[5].get()) attack->SetActive(true);
    // With bare hands IKPass leaves the layer weights alone, so nothing there works against this
    // blend.
    if (c && c->TypeOfCamera == CharacterHelper::CameraType::ThirdPerson)
        BlendThirdPersonHandsLayer(0);
    hideAllWeapons = false;
    hasAnyWeapon = false;
}

// "NoWeapons" is cleared too, so a call after HandsOnly undoes the bool set there.
void InventoryManager::ResetAnimatorParameters() {
    Animator* a = character_anim::CharacterAnimator(Controller.get());
    if (!a) return;
    for (const char* name : {"Aim", "TakeWeapon", "Attack", "Reload", "Pause", "HasWeaponTaken",
                             "CanWalkWithWeapon", "NoWeapons"})
        if (a->HasParameter(name, AnimatorParameterType::Bool)) a->SetBool(name, false);
}

// Leaves currentWeapon and WeaponController as they are; a caller that empties the hands clears
// them itself, as HandsOnly does.
void InventoryManager::NullWeapons() {
    for (auto& slot : slots)
        for (auto& entry : slot.weaponSlotInGame)
            if (GameObject* weapon = entry.weapon.get()) weapon->SetActive(false);
}

void InventoryManager::BlendThirdPersonHandsLayer(float target) {
    StopRoutine(layerBlendRoutine_);
    // The lambda captures nothing: its closure is gone after this statement, while parameters are
    // copied into the coroutine's frame and survive each wait.
    layerBlendRoutine_ = StartRoutine([](InventoryManager* self, float target) -> Routine {
        for (;;) {
            Animator* a = character_anim::CharacterAnimator(self->Controller.get());
            // Layer 2 exists only when the animator has at least three layers.
            if (!a || a->layerCount() <= kThirdPersonHandsLayer) co_return;
            const float dt = self->world().time().delta();
            const float w = mathx::Lerp(a->GetLayerWeight(kThirdPersonHandsLayer), target, dt * 10);
            // Each step covers a share of what remains, so without this snap the weight would only
            // creep toward the target. From 1 to 0 at 0.02 s a frame it goes 0.8, 0.64 and so on,
            // to 0.107 after ten steps; the eleventh gives 0.086 and is set to 0.
            if (std::abs(w - target) < 0.1f) {
                a->SetLayerWeight(kThirdPersonHandsLayer, target);
                co_return;
            }
            a->SetLayerWeight(kThirdPersonHandsLayer, w);
            co_await NextFrame();
        }
    }(this, target));
}

}  // namespace sortie
