/*
 * Copies the usable entries into the manager's enemy list once, at start; a missing manager or a
 * bad entry costs a warning, not the episode.
 */
#include "src/shell/episode_content.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/game/game_manager.h"

namespace sortie::shell {

void EpisodeContent::Start() {
    if (Reinforcements.empty()) return;
    auto* manager = world().FindObjectOfType<GameManager>();
    if (!manager) {
        Log::Warning("(EpisodeContent) no GameManager in the scene; the episode's "
                     "reinforcements do not come.",
                     this);
        return;
    }
    for (size_t i = 0; i < Reinforcements.size(); ++i) {
        const Helper::EnemyInGameManager& entry = Reinforcements[i];
        // Spawn method 0 is accepted without a zone; any other needs one. A bad entry is skipped
        // and those after it are still added.
        if (!entry.enemyPrefab || (entry.currentSpawnMethodIndex != 0 && !entry.spawnZone)) {
            Log::Warning("(EpisodeContent) Reinforcements[" + std::to_string(i) +
                             "] needs an enemy template and its spawn zone; skipped.",
                         this);
            continue;
        }
        manager->Enemies.push_back(entry);
    }
}

}  // namespace sortie::shell
