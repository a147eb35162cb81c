#pragma once
// The enemy's attack description: what kind of attack, its timing, magazine, templates,
// muzzles, sounds and clips. Only the first entry of an enemy's list is used.
#include <memory>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/prefab.h"

namespace sortie::AIHelper {

enum class AttackTypes { Bullets = 0, Rockets = 1, Fire = 2, Melee = 3 };

struct EnemyAttack {
    AttackTypes AttackType = AttackTypes::Bullets;
    int Damage = 5;           // per bullet or blow; per second for fire
    float Scatter = 1;        // m, >= 0: half-width of the random aim offsets
    float RateOfAttack = 0.5f;  // s between two attacks (fire attacks every frame)
    float InventoryAmmo = 20;   // magazine size
    float CurrentAmmo = 20;     // left in the magazine
    std::shared_ptr<Prefab> Rocket, Fire, MuzzleFlash, Explosion;
    std::vector<Ref<Transform>> AttackSpawnPoints;  // muzzles: each attack acts once per muzzle
    std::shared_ptr<AudioClip> AttackAudio;
    std::vector<std::shared_ptr<AnimationClip>> MeleeAttackAnimations;
    std::shared_ptr<AnimationClip> HandsAttackAnimation, HandsIdleAnimation, HandsReloadAnimation;
    std::vector<Ref<BoxCollider>> DamageColliders;  // trigger volumes that hurt the player
    bool UseReload = false;                         // forced false for melee

    template <class V>
    void Visit(V& v) {
        v("AttackType", AttackType);
        v("Damage", Damage);
        v("Scatter", Scatter);
        v("RateOfAttack", RateOfAttack);
        v("InventoryAmmo", InventoryAmmo);
        v("CurrentAmmo", CurrentAmmo);
        v("Rocket", Rocket);
        v("Fire", Fire);
        v("MuzzleFlash", MuzzleFlash);
        v("Explosion", Explosion);
        v("AttackSpawnPoints", AttackSpawnPoints);
        v("AttackAudio", AttackAudio);
        v("MeleeAttackAnimations", MeleeAttackAnimations);
        v("HandsAttackAnimation", HandsAttackAnimation);
        v("HandsIdleAnimation", HandsIdleAnimation);
        v("HandsReloadAnimation", HandsReloadAnimation);
        v("DamageColliders", DamageColliders);
        v("UseReload", UseReload);
    }
};

}  // namespace sortie::AIHelper
