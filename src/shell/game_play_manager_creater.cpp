#include "src/shell/game_play_manager_creater.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "src/shell/shell_keys.h"

namespace sortie::shell {

void GamePlayManagerCreater::Start() {
    // A mission entered without the episode selection (or with a damaged store) plays the
    // nearest episode there is, with its own target, rather than none.
    const int stored = PlayerPrefs::GetInt(kCurrentEpisode);
    const int episodes = std::min(transform().childCount(), kEpisodes);
    if (episodes == 0) {
        Log::Error("(GamePlayManagerCreater) the mission has no episodes.", this);
        return;
    }
    const int episode = std::clamp(stored, 1, episodes);
    if (episode != stored) {
        Log::Warning("(GamePlayManagerCreater) no episode " + std::to_string(stored) +
                         "; playing episode " + std::to_string(episode) + ".",
                     this);
        // The stored target belonged to the missing episode: the one played brings its own.
        PlayerPrefs::SetInt(kCurrentEpisode, episode);
        PlayerPrefs::SetInt(kLevelKillCount, KillsFor(episode));
    }
    transform().GetChild(episode - 1)->gameObject().SetActive(true);
    activeEpisode_ = episode;
}

}  // namespace sortie::shell
