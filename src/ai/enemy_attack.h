#pragma once
// EnemyAttack: carries out an AI enemy's attack, on the enemy's root (the enemy adds it).
// Each frame of the Attack state the enemy calls FiringStep with its first attack, its
// attack timer and its target: the fire rate, the instant refill with a 0.5-s
// "Reload" flag, the melee clip choice, and then one attack of its kind:
//   - Bullets: a line per muzzle to the target's upper body with scatter, a tracer, blood
//     and damage on a character, a push on a loose body, the surface's sparks and mark;
//   - Rockets: a rocket per muzzle flying to the target (its blast hurts the player, never
//     other enemies: FlyingProjectile and Explosion);
//   - Fire: the flame effect per muzzle each frame and the "Fire" damage boxes on;
//   - Melee: nothing here; the clip's "on"/"off" events switch the damage boxes.
// It stops the flame and the damage boxes the frame the attack ends, turns the spine toward
// the target after the animation, and answers blasts and flashes for the enemy.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/material.h"
#include "src/ai/attack_records.h"
#include "src/ai/enemy_controller.h"
#include "src/character/controller.h"
#include "src/character/enemy_contact_link.h"
#include "src/character/strike_victims.h"
#include "src/weapons/enemy_blast_link.h"

namespace sortie {

class EnemyAttack final : public Behaviour, public EnemyBlastLink, public EnemyContactLink {
public:
    static constexpr const char* kTypeName = "EnemyAttack";
    static constexpr float kReloadSeconds = 0.5f;       // the "Reload" flag after a refill
    static constexpr float kFlashSeconds = 3;           // blinded by a flash grenade
    static constexpr float kMuzzleFlashSeconds = 0.17f;
    static constexpr float kRocketSpeed = 20;           // m/s
    static constexpr float kBulletPush = 500;           // N at the hit point
    static constexpr float kBloodBackOff = 0.15f;       // m back along the shot
    static constexpr float kTracerSize = 0.1f;          // m

    Ref<sortie::EnemyController> EnemyController;  // the owning enemy
    Ref<Animator> anim;                            // the enemy's animator (found at start)
    Ref<Transform> Spine;                          // turned to aim (the animator's spine)
    std::shared_ptr<Material> trailMaterial;       // tracers

    // Run-time state.
    bool attackAudioPlay = false;
    bool FlashEffectTimeout = false;
    RaycastHit Hit;      // the last bullet line
    Ref<Controller> target;  // as of the last FiringStep
    // The attack carried out: the enemy's first attack, as of the last FiringStep.
    AIHelper::EnemyAttack* record = nullptr;

    template <class V>
    void Visit(V& v) {
        v("EnemyController", EnemyController);
        v("anim", anim);
        v("Spine", Spine);
        v("trailMaterial", trailMaterial);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The firing part of the Attack state for this frame: attack `a` against `target`;
    // `rateOfAttack` is the enemy's time since its last attack (s).
    void FiringStep(AIHelper::EnemyAttack& a, float& rateOfAttack, Controller& target);
    // One attack of `a`'s kind.
    void Attack(AIHelper::EnemyAttack& a);
    // The melee clips' event: "on" switches the damage boxes on (a new strike), anything else
    // off.
    void MeleeColliders(const std::string& status);
    // Blinds the enemy for kFlashSeconds.
    Routine FlashGrenadeEffect();

    // EnemyBlastLink
    void TakeBlast(float damage) override;
    Transform* Eye() const override;
    void Blind() override;

    // EnemyContactLink
    float FlameDamagePerSecond() const override;
    float StrikeDamage(GameObject& victim) override;

    AIHelper::EnemyAttack* attack() const { return record; }

private:
    Routine ReloadTimeout();
    void Prepare(AIHelper::EnemyAttack& a);
    void Bullets(AIHelper::EnemyAttack& a, Controller& victim);
    void Rockets(AIHelper::EnemyAttack& a, Controller& victim);
    void Fire(AIHelper::EnemyAttack& a);
    Vec3 AimPoint(const AIHelper::EnemyAttack& a, const Controller& victim);
    bool LayerPlays(int layer, std::string_view state) const;
    void SwitchBoxes(AIHelper::EnemyAttack& a, bool on);
    void StopOutsideTheAttack();

    bool CanHurt(AIHelper::AttackTypes type) const;

    AudioSource* audio_ = nullptr;
    bool prepared_ = false;
    StrikeVictims struck_;  // the characters the current strike has hurt
};

}  // namespace sortie
