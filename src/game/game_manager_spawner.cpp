// The enemy spawner: each entry of the table keeps up to `count` enemies alive, spawning one
// every `spawnTimeout` seconds in a random zone of EnemiesSpawnZones or in its own zone. An
// entry with its own zone needs no shared ones, so only entries that draw from the shared
// list are held back (and warned about, once) when the scene has none.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/game/game_manager.h"

namespace sortie {
namespace {

// Half the zone's extent on one axis, 0 for a zone without size there.
float HalfExtent(float scale) { return std::isfinite(scale) ? std::fabs(scale) * 0.5f : 0.0f; }

}  // namespace

Vec3 SpawnZone::SpawnPosition(Random& random) {
    const Vec3 centre = transform().position();
    const Vec3 scale = transform().localScale();
    const float hx = HalfExtent(scale.x), hz = HalfExtent(scale.z);
    if ((hx == 0 || hz == 0) && !warnedNoSize_) {
        warnedNoSize_ = true;
        Log::Warning("(SpawnZone) [scale] has no size on x or z: things spawn at its centre.",
                     &gameObject());
    }
    return {centre.x + random.Range(-hx, hx), centre.y, centre.z + random.Range(-hz, hz)};
}

Quat SpawnZone::SpawnRotation() const {
    return mathx::Euler(0, spawnDirection, 0);
}

Routine GameManager::EnemySpawner() {
    for (;;) {
        SpawnStep(world().time().delta());
        co_await NextFrame();
    }
}

bool GameManager::DrawsSharedZone(const Helper::EnemyInGameManager& entry) {
    return entry.currentSpawnMethodIndex == 0;
}

void GameManager::WarnIfNoSharedZones() {
    if (warnedNoZones_ || !EnemiesSpawnZones.empty()) return;
    for (const Helper::EnemyInGameManager& entry : Enemies) {
        if (!DrawsSharedZone(entry)) continue;
        warnedNoZones_ = true;
        Log::Warning("(Game Manager) There are not any spawn zone for enemies in the scene.", this);
        return;
    }
}

void GameManager::SpawnStep(float dt) {
    // Entries may be added after creation (a mission's episode hands over its own).
    WarnIfNoSharedZones();
    for (size_t i = 0; i < Enemies.size(); ++i) {
        Helper::EnemyInGameManager& entry = Enemies[i];
        entry.currentTime += dt;
        const bool noZone = DrawsSharedZone(entry) && EnemiesSpawnZones.empty();
        if (entry.currentSpawnCount >= entry.count || noZone || !entry.enemyPrefab ||
            !entry.enemyPrefab->root || entry.currentTime < entry.spawnTimeout)
            continue;
        entry.currentTime = 0;
        SpawnZone* zone = nullptr;
        if (DrawsSharedZone(entry))
            zone = EnemiesSpawnZones[size_t(world().random().Range(0, int(EnemiesSpawnZones.size())))].get();
        else
            zone = entry.spawnZone.get();
        if (!zone) {
            Log::Warning("No zones were found for the spawn of the enemy", this);
            continue;
        }
        const GameObject& original = *entry.enemyPrefab->root;
        GameObject* enemy =
            world().Instantiate(original, zone->SpawnPosition(world().random()), zone->SpawnRotation());
        enemy->SetName(original.name());
        if (auto* link = FindLink<SpawnedEnemyLink>(*enemy))
            link->TakeSpawnEntry(int(i), entry.movementBehavior.get());
        else
            Log::Warning("(Game Manager) The template of [Enemies] entry " + std::to_string(i) +
                             " has no enemy controller: it never leaves the count.",
                         enemy);
        ++entry.currentSpawnCount;
    }
}

void GameManager::RemoveEnemyFromScene(int index) {
    // Enemies placed by hand carry no entry; a count never drops below zero, which would
    // spawn more than the entry's count.
    if (index < 0 || index >= int(Enemies.size())) return;
    int& alive = Enemies[size_t(index)].currentSpawnCount;
    alive = std::max(0, alive - 1);
}

}  // namespace sortie
