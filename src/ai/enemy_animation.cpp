// The enemy's animator: the override controller with its clips, looking around, hit
// reactions, root-motion speed, footsteps, the phrases and the attack sound.
#include "engine/anim/animator.h"
#include "engine/anim/override_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "src/ai/enemy_controller.h"
#include "src/character/footsteps.h"
#include "src/character/surface.h"

namespace sortie {

namespace {

// Looking around without a clip lasts this long (s).
constexpr float kDefaultFindTime = 5;
// Footsteps: the ray starts this high above the enemy and reaches this far down (m).
constexpr float kStepRayLift = 2, kStepRayLength = 100;

// Returns a pointer into the list, valid only while the list is unchanged, or null for an empty
// list. The entry itself may hold no clip, so callers test both the pointer and what it points to.
// Range's upper end has to be exclusive here, as the result is used as an index.
template <class T>
const std::shared_ptr<T>* RandomEntry(const std::vector<std::shared_ptr<T>>& list, Random& random) {
    return list.empty() ? nullptr : &list[size_t(random.Range(0, int(list.size())))];
}

}  // namespace

void EnemyController::SetupAnimator() {
    if (!anim_) {
        Log::Warning("EnemyController: no Animator on the enemy; it moves without animation", this);
        return;
    }
    if (!anim_->controller) {
        Log::Warning("EnemyController: the Animator has no controller; no clips are overridden", this);
        return;
    }
    // Stays null after the early returns above; PlayFindAnimation and PlayDamageAnimation test it
    // before they swap a clip.
    newController_ = std::make_shared<AnimatorOverrideController>(anim_->controller);
    anim_->SetOverrideController(newController_);
    ClipOverrides = Helper::AnimationClipOverrides(newController_->slots().size());
    // Filled from the controller before the enemy's clips go in, so slots without a clip of their
    // own keep what they had when ApplyTo writes the set back.
    ClipOverrides.Fill(*newController_);
    ApplyOverride("_EnemyWalk", WalkAnimation);
    ApplyOverride("_EnemyIdle", IdleAnimation);
    ApplyOverride("_EnemyCrouchIdle", CrouchIdleAnimation);
    ApplyOverride("_EnemyRun", RunAnimation);
    if (const AIHelper::EnemyAttack* a = attackEntry()) {
        ApplyOverride("_EnemyHandsIdle", a->HandsIdleAnimation);
        ApplyOverride("_EnemyHandsAttack", a->HandsAttackAnimation);
        ApplyOverride("_EnemyHandsReload", a->HandsReloadAnimation);
        // Only the first usable strike goes in here; EnemyAttack::FiringStep puts a random one
        // into the same slot before each blow.
        for (const auto& clip : a->MeleeAttackAnimations)
            if (clip) {
                ApplyOverride("_EnemyAttack", clip);
                break;
            }
    }
    // Slots and clips are paired by index, so both lists must keep the same order.
    for (size_t i = 0; i < kStrafeSlots.size(); ++i) ApplyOverride(kStrafeSlots[i], AllSidesMovementAnimations[i]);
    ClipOverrides.ApplyTo(*newController_);
    // The upper-body layer carries the ranged hold; melee enemies strike with the whole body.
    if (anim_->layerCount() > 1) {
        if (isMelee() || !anim_->isHuman())
            anim_->SetLayerWeight(1, 0);
        else
            anim_->SetLayerWeight(1, 1);
    }
}

// Only changes the pending set; nothing reaches the controller until ApplyTo runs. A missing clip
// leaves the slot alone.
void EnemyController::ApplyOverride(const char* slot, const std::shared_ptr<AnimationClip>& clip) {
    if (clip) ClipOverrides.Set(slot, clip);
}

// Returns how long the look around lasts, for the caller to time it. A 3.2 s clip gives 3.2; an
// empty list, an empty entry or a missing override controller gives 5.
float EnemyController::PlayFindAnimation() {
    float length = kDefaultFindTime;
    if (const auto* clip = RandomEntry(FindAnimations, world().random()); clip && *clip && newController_) {
        ClipOverrides.Set("_EnemyFind", *clip);
        ClipOverrides.ApplyTo(*newController_);
        length = (*clip)->length;
    }
    // The agent must not steer the heading now, because OnAnimatorMove turns the enemy by the
    // clip's own rotation while "Find" plays.
    if (agent_) agent_->updateRotation = false;
    if (anim_) anim_->SetBool("Find", true);
    return length;
}

void EnemyController::PlayDamageAnimation() {
    // Hits that come too soon after the last reaction are ignored, so rapid fire does not restart
    // the clip with every bullet. The timer is reset even if no clip can be played.
    if (currentDamageAnimationTime <= damageAnimationTimeout) return;
    currentDamageAnimationTime = 0;
    const auto* clip = RandomEntry(DamageAnimations, world().random());
    if (!clip || !*clip || !anim_ || !newController_) return;
    ClipOverrides.Set("_EnemyDamage", *clip);
    ClipOverrides.ApplyTo(*newController_);
    if (anim_->HasState(0, "Damage Reaction")) anim_->CrossFadeInFixedTime("Damage Reaction", 0, 0);
}

void EnemyController::OnAnimatorMove() {
    if (!anim_ || !agent_) return;
    if (!RootMotionMovement) {
        agent_->speed = Speed;
        return;
    }
    const AnimatorStateInfo base = anim_->GetCurrentAnimatorStateInfo(0);
    // In these states the clip turns the body; in the others its rotation is not applied.
    if (base.IsName("Find") || base.IsName("Attack"))
        transform().SetRotation(transform().rotation() * anim_->deltaRotation());
    anim_->SetFloat("SpeedOffset", SpeedOffset);
    const float dt = world().time().delta();
    // Root motion sets the agent's speed instead of moving the enemy directly: 0.05 m in a 0.02 s
    // frame is 2.5 m/s, and a SpeedOffset of 1.2 makes it 3. A frame of zero length would divide
    // by zero, so it keeps the previous speed.
    if (dt > 0) agent_->speed = glm::length(anim_->deltaPosition() / dt) * SpeedOffset;
}

void EnemyController::PlayStepSound(float volume) {
    sortie::AudioSource* feet = FeetAudioSource.get();
    if (!feet) return;
    // The ray starts inside or above the enemy's own body, so characters are masked out to let it
    // reach the ground.
    const int ignored = Layers::GetMask({"Enemy", "Grass", "Character", "Head"});
    RaycastHit hit;
    if (!Physics::Raycast(transform().position() + Vec3(0, kStepRayLift, 0), -vec3::up, hit, kStepRayLength,
                          ~ignored) ||
        !hit.collider)
        return;
    if (const Surface* surface = hit.collider->gameObject().GetComponent<Surface>())
        CharacterHelper::PlayStepSound(surface, *feet, EnemyTag, volume, "enemy");
}

void EnemyController::PlayPhrase(const std::shared_ptr<AudioClip>& clip) {
    // The type is written with its namespace because a member of the same name hides it.
    sortie::AudioSource* voice = AudioSource.get();
    if (!clip || !voice) return;
    // Cuts off the phrase still playing, so that two never overlap.
    voice->Stop();
    voice->PlayOneShot(clip);
}

void EnemyController::PlayAttackSound() {
    const AIHelper::EnemyAttack* a = attackEntry();
    if (!a || !a->AttackAudio) return;
    // The weapon's own source is preferred; the enemy's source serves when there is no weapon or
    // it has none.
    sortie::AudioSource* source = Weapon ? Weapon->GetComponent<sortie::AudioSource>() : nullptr;
    if (!source) source = AudioSource.get();
    if (source) source->PlayOneShot(a->AttackAudio);
}

}  // namespace sortie
