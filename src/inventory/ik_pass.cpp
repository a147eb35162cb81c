// The inventory's IK pass: the hands' IK blend (SmoothIKSwitch) and "HasWeaponTaken", the
// weights of the third-person hands layers, the hands on the weapon's live targets, the
// fingers around its grip and the head's look along the aim.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/character/controller.h"
#include "src/character/character_animator.h"
#include "src/inventory/ik_hands.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;
using WeaponsHelper::TypeOfAttack;

// The animated third-person hands, used when a preset turns the hand IK off.
constexpr int kAnimatedHandsLayer = 3;
// Layer 0 crouch states in which the third-person hands may blend in.
constexpr const char* kSettledCrouchStates[] = {"Crouch_Idle", "Crouch_Aim_Idle",
                                                "Crouch_Walk_Forward"};
constexpr float kHandsLayerRate = 2;    // per second, of the remaining layer weight
constexpr float kLookAtInRate = 0.7f;   // per second, toward full look-at while aiming
constexpr float kLookAtOutRate = 5;     // per second, back to none
constexpr float kLookAtDistance = 3;    // metres ahead of the weapon along the facing

// The preset turns the hand IK off for the character's stance now. Crouched outside third
// person the hands always follow the IK.
bool IkDisabledForStance(const Controller& c, const WeaponsHelper::WeaponInfo& p) {
    if (!c.isCrouch) return p.disableIkInNormalState;
    return c.TypeOfCamera == CameraType::ThirdPerson && p.disableIkInCrouchState;
}

// The base layer plays a full-body melee strike.
bool InFullBodyStrike(const Animator& a) {
    const AnimatorStateInfo state = a.GetCurrentAnimatorStateInfo(0);
    return state.IsName("Melee") || state.IsName("Crouch Melee");
}

bool InSettledCrouch(const Animator& a) {
    const AnimatorStateInfo state = a.GetCurrentAnimatorStateInfo(0);
    for (const char* name : kSettledCrouchStates)
        if (state.IsName(name)) return true;
    return false;
}

void ClearHandGoals(Animator& a) {
    for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
        a.SetIKPositionWeight(g, 0);
        a.SetIKRotationWeight(g, 0);
    }
    a.SetIKHintPositionWeight(AvatarIKHint::RightElbow, 0);
    a.SetIKHintPositionWeight(AvatarIKHint::LeftElbow, 0);
}

}  // namespace

void InventoryManager::IKPass(int layer) {
    sortie::Controller* c = Controller.get();
    Animator* a = character_anim::CharacterAnimator(c);
    if (!c || !a || c->isCharacterInLobby) return;
    // Every layer has an IK pass; the blends advance once a frame, in the current layer's.
    // The goals last between frames, so an earlier layer's pass would solve the hands onto
    // last frame's goals before the targets are pinned to them: clear them there.
    if (layer != c->currentAnimatorLayer) {
        if (layer < c->currentAnimatorLayer) ClearHandGoals(*a);
        return;
    }
    const float dt = world().time().delta();

    auto* w = WeaponController.As<sortie::WeaponController>().get();
    const WeaponsHelper::WeaponInfo* preset = w ? w->CurrentPreset() : nullptr;
    if (w && hasAnyWeapon && !preset && !presetIndexReported_) {
        Log::Error("(InventoryManager) <color=yellow>Missing preset</color> [SettingsSlotIndex] " +
                       std::to_string(w->SettingsSlotIndex) + " is outside the weapon's " +
                       std::to_string(w->CurrentWeaponInfo.size()) +
                       " presets: the hands follow their clips.",
                   w);
    }
    presetIndexReported_ = w && hasAnyWeapon && !preset;
    if (!w || !hasAnyWeapon || !preset) {
        // Bare hands: the clips' own hands and grip (the goals would otherwise stay set).
        ClearHandGoals(*a);
        SmoothHeadIKSwitch = 0;
        a->SetLookAtWeight(0);
        return;
    }
    IKHelper::FingersRotate(w->isReloadEnabled ? nullptr : preset, *a);

    const bool thirdPerson = c->TypeOfCamera == CameraType::ThirdPerson;
    const bool firstPerson = c->TypeOfCamera == CameraType::FirstPerson;
    // A third-person strike swings the whole body: the hands layers, which hold the upper body
    // in the weapon's pose, step aside and the hands let go of the weapon's targets while the
    // base layer plays it; then the hands layer blends back to where it was.
    if (thirdPerson && a->layerCount() > kAnimatedHandsLayer && InFullBodyStrike(*a)) {
        if (!handsOffForStrike_) {
            StopRoutine(layerBlendRoutine_);
            handsLayerBeforeStrike_ = a->GetLayerWeight(kThirdPersonHandsLayer);
            handsOffForStrike_ = true;
        }
        a->SetLayerWeight(kThirdPersonHandsLayer, 0);
        a->SetLayerWeight(kAnimatedHandsLayer, 0);
        ClearHandGoals(*a);
        return;
    }
    if (handsOffForStrike_) {
        handsOffForStrike_ = false;
        BlendThirdPersonHandsLayer(handsLayerBeforeStrike_);
    }
    const bool stanceOff = IkDisabledForStance(*c, *preset);
    const bool pause = character_anim::AnimBool(c, "Pause");
    const bool wanted = !w->isReloadEnabled && !pause && (w->isAimEnabled || !stanceOff);

    if (wanted) {
        const bool taken = character_anim::AnimBool(c, "HasWeaponTaken");
        const float limit = taken ? 1.0f : (thirdPerson ? 2.0f : 1.0f);
        if (SmoothIKSwitch < limit) {
            if (!(thirdPerson && c->isCrouch) || InSettledCrouch(*a)) SmoothIKSwitch += dt;
        } else {
            if (!thirdPerson || SmoothIKSwitch > 1.9f) character_anim::SetAnimBool(c, "HasWeaponTaken", true);
            firstLayerSet = true;
            SmoothIKSwitch = 1;
        }
    } else if (SmoothIKSwitch > 0) {
        SmoothIKSwitch = std::max(0.0f, SmoothIKSwitch - dt);
    } else {
        SmoothIKSwitch = 0;
        character_anim::SetAnimBool(c, "HasWeaponTaken", stanceOff);
    }

    if (!c->isMultiplayerCharacter) {
        const bool disablesSomewhere = preset->disableIkInNormalState || preset->disableIkInCrouchState;
        if (thirdPerson && !w->isReloadEnabled && disablesSomewhere && setWeaponLayer &&
            firstLayerSet) {
            a->SetLayerWeight(kThirdPersonHandsLayer, SmoothIKSwitch);
            if (SmoothIKSwitch <= 0 && !w->setHandsPositionsAim && !w->isAimEnabled)
                w->setHandsPositionsAim = true;
        } else if (c->TypeOfCamera == CameraType::TopDown) {
            a->SetLayerWeight(kThirdPersonHandsLayer, 1);
        }
        if (thirdPerson && stanceOff) {
            const float current = a->GetLayerWeight(kThirdPersonHandsLayer);
            if (w->isReloadEnabled || !hasWeaponTaken) {
                setWeaponLayer = false;
                a->SetLayerWeight(kThirdPersonHandsLayer, mathx::Lerp(current, 1.0f, kHandsLayerRate * dt));
            } else if (!setWeaponLayer && !w->isAimEnabled) {
                const float next = mathx::Lerp(current, 0.0f, kHandsLayerRate * dt);
                a->SetLayerWeight(kThirdPersonHandsLayer, next < 0.1f ? 0 : next);
                if (next < 0.1f) setWeaponLayer = true;
            } else if (!setWeaponLayer && SmoothIKSwitch > 0.9f) {
                setWeaponLayer = true;
            }
        }
        a->SetLayerWeight(kAnimatedHandsLayer,
                          firstPerson ? 0 : std::abs(a->GetLayerWeight(kThirdPersonHandsLayer) - 1));
    }

    Transform* right = w->IkObjects.RightObject.get();
    Transform* left = w->IkObjects.LeftObject.get();
    if (right && left && w->CanUseIK && hasWeaponTaken) {
        IKHelper::HandsIK(*w, *a, left, right, c->BodyObjects.LeftHand.get(),
                          c->BodyObjects.RightHand.get(), SmoothIKSwitch, true);
    } else {
        ClearHandGoals(*a);
    }

    const WeaponsHelper::Attack* attack = w->CurrentAttack();
    const bool grenade = attack && attack->AttackType == TypeOfAttack::Grenade;
    const bool melee = attack && attack->AttackType == TypeOfAttack::Melee;
    if (w->isAimEnabled && !grenade && !firstPerson && !melee)
        SmoothHeadIKSwitch = mathx::Lerp(SmoothHeadIKSwitch, 1.0f, dt * kLookAtInRate);
    else if (!w->isAimEnabled || grenade)
        SmoothHeadIKSwitch = mathx::Lerp(SmoothHeadIKSwitch, 0.0f, dt * kLookAtOutRate);
    a->SetLookAtWeight(SmoothHeadIKSwitch);
    if (Transform* facing = c->DirectionObject.get())
        a->SetLookAtPosition(w->transform().position() + kLookAtDistance * facing->forward());
}

}  // namespace sortie
