// The bare-hands attack: a punch clip on the hands (first person, top down) or the whole body
// (third person), with both hand colliders live for one swing.
#include "engine/anim/animator.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/character/character_animator.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/random_index.h"

namespace sortie {
namespace {

constexpr float kMeleeStartTime = 0.2f;  // normalised time the whole-body punch starts at

bool Crouching(const sortie::Controller& c) {
    if (c.isCrouch) return true;
    const Animator* a = character_anim::CharacterAnimator(&c);
    if (!a) return false;
    const AnimatorStateInfo base = a->GetCurrentAnimatorStateInfo(0);
    return base.IsName("Crouch->Idle") || base.IsName("Crouch_Idle");
}

}  // namespace

void InventoryManager::Punch() {
    sortie::Controller* c = Controller.get();
    if (!c) return;
    const auto* rig = c->CameraController.As<CameraController>().get();
    if (!BareHandsCurrent() || c->isPause || (rig && rig->cameraPause) ||
        _rateOfAttack < RateOfAttack)
        return;
    const bool thirdPerson = c->TypeOfCamera == CharacterHelper::CameraType::ThirdPerson;
    // In third person no punch starts while crouching (checked before anything changes).
    if (thirdPerson && Crouching(*c)) return;

    DisablePunchAttack();
    const auto& clips = thirdPerson ? fistAttackFullBodyAnimations : fistAttackHandsAnimations;
    animationIndex = WeaponsHelper::GetRandomIndex(clips, lastAttackAnimationIndex);
    const std::shared_ptr<AnimationClip> clip =
        animationIndex >= 0 && animationIndex < int(clips.size()) ? clips[size_t(animationIndex)]
                                                                    : nullptr;
    if (clip) c->ClipOverrides.Set(thirdPerson ? "_FullbodyMeleeAttack" : "_WeaponAttack", clip);
    if (c->newController) c->ClipOverrides.ApplyTo(*c->newController);
    Animator* a = character_anim::CharacterAnimator(c);
    if (a && thirdPerson) a->Play("Melee", 0, kMeleeStartTime);

    // A new swing: either fist may land, each victim is hurt once by it.
    punchVictims_.Begin();
    SwitchHandColliders(true);
    _rateOfAttack = 0;
    activateMeleeTimer = true;

    character_anim::SetAnimBool(c, "MeleeAttack", true);
    character_anim::SetAnimBool(c, "Attack", true);
    if (a) a->CrossFade("Attack", 0, kFirstPersonHandsLayer);
}

void InventoryManager::SwitchHandColliders(bool on) {
    if (BoxCollider* left = LeftHandCollider.get()) left->SetEnabled(on);
    if (BoxCollider* right = RightHandCollider.get()) right->SetEnabled(on);
}

}  // namespace sortie
