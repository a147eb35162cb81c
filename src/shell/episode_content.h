#pragma once
// EpisodeContent: the set-up of one episode of the mission scene, on its episode child (turned
// on by GamePlayManagerCreater). When the episode wakes it puts each placed enemy on its
// patrol route; when it starts it hands its reinforcement entries to the scene's GameManager,
// whose spawner keeps them coming in the entries' own zones.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "src/ai/enemy_controller.h"
#include "src/ai/movement_behavior.h"
#include "src/game/game_manager_records.h"

namespace sortie::shell {

class EpisodeContent final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EpisodeContent";

    // A placed enemy and the route it patrols.
    struct Patrol {
        Ref<EnemyController> enemy;
        Ref<MovementBehavior> route;
        template <class V>
        void Visit(V& v) {
            v("enemy", enemy);
            v("route", route);
        }
    };
    std::vector<Patrol> Patrols;
    // Spawner entries added to the GameManager's; each should name its own zone of this
    // episode (currentSpawnMethodIndex 1), so that another episode's zones are never used.
    std::vector<Helper::EnemyInGameManager> Reinforcements;

    template <class V>
    void Visit(V& v) {
        v("Patrols", Patrols);
        v("Reinforcements", Reinforcements);
    }

    void Awake() override;
    void Start() override;
};

}  // namespace sortie::shell
