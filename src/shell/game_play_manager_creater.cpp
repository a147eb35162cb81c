#include "src/shell/game_play_manager_creater.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "src/shell/shell_keys.h"

namespace sortie::shell {

void GamePlayManagerCreater::Start() {
    const int episode = PlayerPrefs::GetInt(kCurrentEpisode);
    Transform* child = episode >= 1 ? transform().GetChild(episode - 1) : nullptr;
    if (!child) {
        Log::Error("(GamePlayManagerCreater) no episode " + std::to_string(episode) + " (" +
                       std::to_string(transform().childCount()) +
                       " in the scene); enter the mission through the episode selection.",
                   this);
        return;
    }
    child->gameObject().SetActive(true);
    activeEpisode_ = episode;
}

}  // namespace sortie::shell
