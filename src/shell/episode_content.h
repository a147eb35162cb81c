#pragma once
// EpisodeContent: the reinforcements of one episode of the mission scene, on its episode child
// (turned on by GamePlayManagerCreater). When the episode starts it hands its entries to the
// scene's GameManager, whose spawner keeps them coming in the entries' own zones. The
// episode's placed guards are its other children, each set on its patrol route in the scene.
#include <vector>

#include "engine/core/component.h"
#include "src/game/game_manager_records.h"

namespace sortie::shell {

class EpisodeContent final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EpisodeContent";

    // Spawner entries added to the GameManager's; each should name its own zone of this
    // episode (currentSpawnMethodIndex 1), so that another episode's zones are never used.
    std::vector<Helper::EnemyInGameManager> Reinforcements;

    template <class V>
    void Visit(V& v) {
        v("Reinforcements", Reinforcements);
    }

    void Start() override;
};

}  // namespace sortie::shell
