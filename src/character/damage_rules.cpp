/*
 * Decides whether a bullet or blast may hurt a character, by how much, and whether the kill
 * scores. ShootBodyPart and BlastCharacter check their inputs, then both go through Hit, which
 * applies the friendly-fire rule, asks the victim what damage it would take and gives the award if
 * that is lethal. Only then do they call the victim's own damage method, so the award is judged on
 * the health from before the hit.
 */
#include "src/character/damage_rules.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "src/character/body_part_collider.h"
#include "src/character/character_sync_link.h"
#include "src/character/controller.h"
#include "src/character/held_weapon_link.h"
#include "src/character/inventory_link.h"

namespace sortie {

namespace DamageRules {

using NexoHelper::CanKillOthers;
using NexoHelper::Teams;

namespace {
bool TeamMates(const Controller& a, const Controller& b) {
    // Two Null characters compare equal but are no team, so under OnlyOpponents they can hurt each
    // other and score.
    return a.MyTeam == b.MyTeam && a.MyTeam != Teams::Null;
}
}  // namespace

bool MayHurt(const Controller& attacker, const Controller& victim) {
    switch (attacker.CanKillOthers) {
        case CanKillOthers::NoOne:
            return false;
        case CanKillOthers::OnlyOpponents:
            return !TeamMates(attacker, victim);
        case CanKillOthers::Everyone:
            return true;
    }
    return false;
}

bool KillEarnsScore(const Controller& attacker, const Controller& victim) {
    return !TeamMates(attacker, victim);
}

int BulletDamage(float multiplier, float weaponDamage) {
    const float d = multiplier * weaponDamage;
    // The cast drops the fraction: 1.5 x 25 is 37.5 and gives 37. Finite factors can still
    // overflow to infinity, which no int can hold, so that gives 0.
    return std::isfinite(d) ? int(d) : 0;
}

void Award(Controller& killer, const KillAward& award) {
    if (CharacterSyncLink* sync = killer.SyncLink())
        sync->AddScore(PlayerPrefs::GetInt(award.scoreKey), award.type);
}

HeldWeaponLink* HeldWeapon(const Controller& c) {
    const InventoryLink* inventory = c.Inventory();
    return inventory ? inventory->HeldWeaponForDamage() : nullptr;
}

bool BareHands(const InventoryLink& inventory) {
    return inventory.BareHandsCurrent();
}

}  // namespace DamageRules

namespace {

// The common part of a bullet and a blast: refuse the dead and the forbidden, award a lethal
// hit. The damage the victim will take, or nothing when the hit is refused.
std::optional<float> Hit(Controller& attacker, Controller& victim, float damage, bool oneShot,
          const KillAward& award, bool mayScore) {
    // Refusing the dead here also keeps a later hit on the same victim from earning the kill
    // again.
    if (victim.IsDead() || !DamageRules::MayHurt(attacker, victim)) return std::nullopt;
    const float applied = victim.DamageToApply(damage, attacker.CharacterName, oneShot);
    // Reaching exactly zero is lethal: health 30 less 30 applied scores, 30 less 29 does not.
    if (mayScore && victim.PlayerHealth - applied <= 0 &&
        DamageRules::KillEarnsScore(attacker, victim))
        DamageRules::Award(attacker, award);
    return applied;
}

}  // namespace

float ShootBodyPart(Controller& attacker, const BodyPartCollider& part, float weaponDamage,
                    const std::shared_ptr<ui::Texture>& weaponImage) {
    Controller* victim = part.Controller.get();
    if (!victim) {
        Log::Warning("BodyPartCollider: a bullet hit a body part with no owner (Controller); "
                     "no damage",
                     &part);
        return 0;
    }
    // The negated >= is true for NaN as well as for negatives; isfinite turns away infinity.
    if (!(part.damageMultiplier >= 0) || !std::isfinite(part.damageMultiplier)) {
        Log::Error("BodyPartCollider: damageMultiplier must be zero or more; no damage", &part);
        return 0;
    }
    if (!(weaponDamage >= 0) || !std::isfinite(weaponDamage)) {
        Log::Error("Weapon: weapon_damage must be zero or more; no damage", &attacker);
        return 0;
    }
    const int damage = DamageRules::BulletDamage(part.damageMultiplier, weaponDamage);
    const KillAward& award =
        part.bodyPart == BodyPartCollider::BodyPart::Head ? kHeadshotKill : kBulletKill;
    const std::optional<float> applied =
        Hit(attacker, *victim, float(damage), attacker.oneShotOneKill, award, /*mayScore=*/true);
    if (!applied) return 0;
    // Damage gets the same unadjusted figure and one-shot flag that Hit gave DamageToApply; the
    // adjusted amount is only returned to the caller.
    victim->Damage(float(damage), attacker.CharacterName, weaponImage, attacker.oneShotOneKill);
    return *applied;
}

float BlastCharacter(Controller* owner, Controller& victim, float damage,
                     const std::shared_ptr<ui::Texture>& weaponImage) {
    if (!owner) return 0;
    if (!(damage >= 0) || !std::isfinite(damage)) {
        Log::Error("Explosion: damage must be zero or more; no damage", owner);
        return 0;
    }
    // An owner on the Null team is not its own team mate, so KillEarnsScore alone would reward
    // blowing oneself up; mayScore rules that out.
    const std::optional<float> applied = Hit(*owner, victim, damage, victim.oneShotOneKill,
                                             kExplosionKill, /*mayScore=*/owner != &victim);
    if (!applied) return 0;
    victim.ExplosionDamage(damage, owner->CharacterName, weaponImage, victim.oneShotOneKill);
    return *applied;
}

}  // namespace sortie
