// Damage from the player's fire and melee volumes touching the enemy's bones: fire hurts for
// every frame of contact, a melee blow once however long and on however many bones it lasts,
// and a swing of the fists once however often it comes back.
#include <cmath>

#include "engine/core/world.h"
#include "src/ai/enemy_controller.h"
#include "src/character/body_part_collider.h"
#include "src/character/controller.h"
#include "src/character/damage_rules.h"
#include "src/character/held_weapon_link.h"
#include "src/character/inventory_link.h"

namespace sortie {

namespace {

// How much each contact alerts the enemy: per frame of fire, per blow of a melee weapon and
// of the fists.
constexpr float kFireAlert = 0.1f, kMeleeAlert = 2, kFistAlert = 3;

}  // namespace

void EnemyController::GetDamageInBodyColliders() {
    const float dt = world().time().delta();
    bool meleeSeen = false;
    for (const Ref<BodyPartCollider>& bone : bodyColliders_) {
        const auto [part, attacker] = DamagingContactOf(bone.get());
        if (!attacker) continue;
        if (part->attackType == "Fire") {
            // Only a character's held flamethrower burns; its damage is per second.
            const HeldWeaponLink* weapon = DamageRules::HeldWeapon(*attacker);
            if (!weapon) continue;
            const float damage = dt * weapon->CurrentAttackDamage();
            if (std::isfinite(damage)) EnemyHealth -= damage;
            PlayDamageAnimation();
            GetShotFromWeapon(kFireAlert);
            return;
        }
        if (part->attackType != "Melee") continue;
        meleeSeen = true;
        if (meleeDamage) continue;
        InventoryLink* inventory = attacker->Inventory();
        if (inventory && DamageRules::BareHands(*inventory)) {
            // A swing that has hurt this enemy already is only noted.
            if (!inventory->PunchReaches(gameObject())) continue;
            EnemyHealth -= inventory->PunchDamage();
            meleeDamage = true;
            GetShotFromWeapon(kFistAlert);
        } else if (HeldWeaponLink* weapon = inventory ? DamageRules::HeldWeapon(*attacker) : nullptr) {
            // A strike that has hurt this enemy already is only noted.
            if (!weapon->StrikeReaches(gameObject())) continue;
            const float damage = weapon->CurrentAttackDamage();
            if (std::isfinite(damage)) EnemyHealth -= damage;
            meleeDamage = true;
            GetShotFromWeapon(kMeleeAlert);
        }
        PlayDamageAnimation();
        return;
    }
    if (!meleeSeen) meleeDamage = false;
}

}  // namespace sortie
