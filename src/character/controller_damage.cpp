// The character's health: direct hits and their bookkeeping.
#include <cmath>

#include "engine/core/log.h"
#include "src/character/controller.h"
#include "src/character/damage_rules.h"

namespace sortie {

// Null when CharacterSync is empty or holds another type, so callers must check the result.
CharacterSyncLink* Controller::SyncLink() const {
    return dynamic_cast<CharacterSyncLink*>(CharacterSync.get());
}

// A one-shot hit from anyone but kEnemyKiller becomes truncated health plus 50: at 72.6 health it
// deals 122, leaving -49.4.
float Controller::DamageToApply(float damage, const std::string& killerName, bool oneShot) const {
    if (oneShot && killerName != kEnemyKiller) return float(int(PlayerHealth) + 50);
    return damage;
}

void Controller::Damage(float damage, const std::string& killerName,
                        const std::shared_ptr<ui::Texture>& weaponImage, bool oneShot) {
    // Negating the comparison also rejects NaN, which a plain `damage < 0` would let through.
    if (!(damage >= 0) || !std::isfinite(damage)) {
        Log::Error("Controller: damage must be a finite number of 0 or more (got " +
                       std::to_string(damage) + " from \"" + killerName + "\"); no health change",
                   this);
        return;
    }
    // Later hits on a dead character must not replace its recorded killer or credit assistants
    // again.
    if (IsDead()) return;
    damage = DamageToApply(damage, killerName, oneShot);
    const bool lethal = PlayerHealth - damage <= 0;
    CharacterSyncLink* sync = killerName != kEnemyKiller ? SyncLink() : nullptr;
    if (sync) sync->UpdateKillAssists(killerName);
    if (lethal) {
        KillerName = killerName;
        if (weaponImage) KilledWeaponImage = weaponImage;
        if (sync) sync->AddScoreToAssistants();
    }
    // Health may drop below zero here; CheckHealth shows that as 0 and runs Die.
    PlayerHealth -= damage;
}

void Controller::ExplosionDamage(float damage, const std::string& killerName,
                                 const std::shared_ptr<ui::Texture>& weaponImage, bool oneShot) {
    Damage(damage, killerName, weaponImage, oneShot);
}

}  // namespace sortie
