// Making a weapon entry the held weapon, and the weapon's clips in the hands placeholders.
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/game/ui_manager.h"
#include "src/character/character_animator.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

// Any weight but Heavy and Medium gives 1. Switch writes the result for every weapon it takes, so
// a heavy weapon's 1.2 does not carry over to a lighter one.
float SpeedDivider(WeaponsHelper::WeaponWeight weight) {
    switch (weight) {
        case WeaponsHelper::WeaponWeight::Heavy: return 1.2f;
        case WeaponsHelper::WeaponWeight::Medium: return 1.1f;
        default: return 1;
    }
}

}  // namespace

// Takes out the selected entry of `slot`. An invalid slot, an empty one or an entry without a
// WeaponController returns before any state changes. `isGrenade` marks the next grenade of the
// weapon already in hand, as TakeNewGreande asks for: the animator reset, clips, layers and sight
// are then left as they are, and only the taking out runs again.
void InventoryManager::Switch(int slot, bool isGrenade, bool sendToNetwork) {
    sortie::Controller* c = Controller.get();
    if (slot < 0 || slot >= kSlots) return;
    const auto& here = slots[size_t(slot)];
    const int index = here.currentWeaponInSlot;
    if (index < 0 || index >= int(here.weaponSlotInGame.size())) return;
    GameObject* weapon = here.weaponSlotInGame[size_t(index)].weapon.get();
    auto* w = weapon ? weapon->GetComponent<sortie::WeaponController>() : nullptr;
    if (!w) return;

    // An earlier take still waiting would resume against whatever weapon is then held and let the
    // new one attack too soon.
    StopRoutine(takeRoutine_);
    NullWeapons();
    w->canAttack = false;
    if (c) w->Controller = Ref<sortie::Controller>(c);
    // Must be set before SetWeaponAnimations, which finds the weapon through this field rather
    // than by argument.
    WeaponController = Ref<Component>(w);
    weapon->SetActive(true);  // activation rebuilds the working presets
    if (!w->configurationValid()) {
        // A weapon that cannot work is not held: the hands stay free.
        WeaponController = {};
        weapon->SetActive(false);
        hideAllWeapons = true;
        SwitchNewWeapon(sendToNetwork);
        return;
    }

    // Read only after the activation above, since a pointer taken before the presets are rebuilt
    // could be stale.
    const WeaponsHelper::WeaponInfo* preset = w->CurrentPreset();
    if (!isGrenade) {
        ResetAnimatorParameters();
        SetWeaponAnimations(false);
        if (c && c->TypeOfCamera != CharacterHelper::CameraType::FirstPerson &&
            !c->isMultiplayerCharacter && preset &&
            !(c->isCrouch ? preset->disableIkInCrouchState : preset->disableIkInNormalState))
            BlendThirdPersonHandsLayer(1);
        currentWeapon = Ref<GameObject>(weapon);
        Helper::ChangeLayersRecursively(weapon->transform(), "Character");
        character_anim::SetAnimBool(c, "HasWeaponTaken", false);
        SmoothIKSwitch = 0;
        ShowWeaponSight(*w);
    }
    SetCrosshair();
    firstLayerSet = false;
    // Until TakeWeapon sets this again, CanStepWeapons and ActivateInventory refuse to act while a
    // weapon is held.
    hasWeaponTaken = false;

    Animator* a = character_anim::CharacterAnimator(c);
    if (a) {
        a->Play("Take Weapon", kFirstPersonHandsLayer);
        a->Play("Take Weapon", kThirdPersonHandsLayer);
    }
    float take = w->characterAnimations.TakeWeapon ? w->characterAnimations.TakeWeapon->length : 0;
    // Standing with a preset that disables IK halves the wait: a 1.2 s clip gives 0.6 s. Without a
    // clip the wait is 0.
    if (c && !c->isCrouch && preset && preset->disableIkInNormalState) take *= 0.5f;
    takeRoutine_ = StartRoutine(TakeWeapon(take));
    character_anim::SetAnimBool(c, "CanWalkWithWeapon", true);
    character_anim::SetAnimBool(c, "NoWeapons", false);
    if (c) c->speedDivider = SpeedDivider(w->Weight);
    hasAnyWeapon = true;
    // What follows touches the ammo text and the camera rig, which concern the local character
    // only.
    if (!c || c->isMultiplayerCharacter) return;
    (void)sendToNetwork;
    if (auto* ui = c->UIManager.As<UIManager>().get())
        if (ui::Text* ammo = ui->CharacterUI.WeaponAmmo.get()) ammo->gameObject().SetActive(true);
    // A running aim is ended when another weapon comes up, but kept when the next grenade is
    // taken.
    if (!isGrenade)
        if (CameraRigLink* rig = c->CameraRig(); rig && rig->Aiming()) rig->ToggleAim();
}

// Ends the taking out in two stages. After `seconds` the weapon counts as taken and may draw the
// grenade path; attacking waits until the first-person hands layer has reached "Idle". Without an
// animator the second stage passes at once.
Routine InventoryManager::TakeWeapon(float seconds) {
    co_await Wait(seconds);
    hasWeaponTaken = true;
    SmoothIKSwitch = 0;
    auto* w = WeaponController.As<sortie::WeaponController>().get();
    if (w) w->canDrawGrenadesPath = true;
    // "HasWeaponTaken" comes from the hands IK pass once the hands have blended in.
    co_await WaitUntil([this] {
        Animator* a = character_anim::CharacterAnimator(Controller.get());
        return !a || a->GetCurrentAnimatorStateInfo(kFirstPersonHandsLayer).IsName("Idle");
    });
    // Looked up again because the held weapon may have gone during the wait.
    if (auto* held = WeaponController.As<sortie::WeaponController>().get()) held->canAttack = true;
}

// Puts the current attack's clips into the character's placeholders; without a controller or a
// current attack nothing changes. With `changeAttack` the weapon stays the same, so the walk, run
// and take clips are skipped.
void InventoryManager::SetWeaponAnimations(bool changeAttack) {
    sortie::Controller* c = Controller.get();
    auto* w = WeaponController.As<sortie::WeaponController>().get();
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    if (!c || !a) return;
    // A missing clip leaves the placeholder's earlier override in place. It is reported only when
    // `missing` names it; null marks a clip that may be absent.
    auto fill = [&](const char* placeholder, const std::shared_ptr<AnimationClip>& clip,
                    const char* missing) {
        if (clip)
            c->ClipOverrides.Set(placeholder, clip);
        else if (missing)
            Log::Warning(std::string("<color=yellow>Missing Component</color> [") + missing +
                             "] animation.",
                         w);
    };
    const std::shared_ptr<AnimationClip> none;
    const auto& first = a->WeaponAttacks.empty() ? none : a->WeaponAttacks[0];
    if (a->AttackType == TypeOfAttack::Grenade) {
        if (!a->WeaponAttacksFullBody.empty() && a->WeaponAttacksFullBody[0])
            c->ClipOverrides.Set("_GrenadeFullBody", a->WeaponAttacksFullBody[0]);
        if (!a->WeaponAttacksFullBodyCrouch.empty() && a->WeaponAttacksFullBodyCrouch[0])
            c->ClipOverrides.Set("_GrenadeCrouchFullBody", a->WeaponAttacksFullBodyCrouch[0]);
    }
    // Bullet type 0 uses the first attack clip and any other type the auto shoot clip. Other
    // attacks also use the first clip, but may lack it without a warning.
    if (a->AttackType == TypeOfAttack::Bullets && a->currentBulletType == 0)
        fill("_WeaponAttack", first, "Single Shoot");
    else if (a->AttackType == TypeOfAttack::Bullets)
        fill("_WeaponAttack", a->WeaponAutoShoot, "Auto Shoot");
    else
        fill("_WeaponAttack", first, nullptr);
    fill("_WeaponIdle", w->characterAnimations.WeaponIdle, "Weapon Idle");
    if (a->AttackType != TypeOfAttack::Melee && a->AttackType != TypeOfAttack::Grenade)
        fill("_WeaponReload", a->WeaponReload, "Weapon Reload");
    if (!changeAttack) {
        fill("_WeaponWalk", w->characterAnimations.WeaponWalk, "Weapon walk");
        fill("_WeaponRun", w->characterAnimations.WeaponRun, "Weapon run");
        fill("_TakeWeapon", w->characterAnimations.TakeWeapon, "Take weapon");
    }
    // Applied once, after all placeholders are filled, so the animator controller receives the
    // whole set together.
    if (c->newController) c->ClipOverrides.ApplyTo(*c->newController);
    // (The animator's "TakeWeapon" follows 0.01 s later.)
    StartRoutine([](InventoryManager* self) -> Routine {
        co_await Wait(0.01f);
        character_anim::SetAnimBool(self->Controller.get(), "TakeWeapon", true);
    }(this));
}

}  // namespace sortie
