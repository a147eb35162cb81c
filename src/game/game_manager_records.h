#pragma once
// The spawn records of the single-player game manager: the zones things spawn in, the enemy
// entries kept alive by the spawner, and the playable characters to create.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/scene/prefab.h"
#include "src/game/helper.h"

namespace sortie {

// A box in the scene (its transform's position and local scale) to spawn things in.
class SpawnZone final : public Component {
public:
    static constexpr const char* kTypeName = "SpawnZone";
    float spawnDirection = 0;  // yaw of things spawned here, degrees

    // A point of the box at its base height: x and z uniform within half the scale on each
    // side of the centre. A zone without size (a scale of 0 or not finite on x or z) spawns
    // at its centre on that axis and warns once.
    Vec3 SpawnPosition(Random& random);
    Quat SpawnRotation() const;

    template <class V>
    void Visit(V& v) {
        v("spawnDirection", spawnDirection);
    }

private:
    bool warnedNoSize_ = false;
};

struct Helper::EnemyInGameManager {
    std::shared_ptr<Prefab> enemyPrefab;  // the enemy's template
    int count = 0;                        // maximum alive at once
    float spawnTimeout = 0;               // seconds between spawns
    float currentTime = 0;
    int currentSpawnMethodIndex = 0;  // 0: a random zone of the manager's; else spawnZone
    int currentSpawnCount = 0;        // enemies of this entry alive
    Ref<SpawnZone> spawnZone;
    Ref<Component> movementBehavior;  // the AI's movement behaviour, when set
    bool spawnConstantly = false;     // no reader
    template <class V>
    void Visit(V& v) {
        v("enemyPrefab", enemyPrefab);
        v("count", count);
        v("spawnTimeout", spawnTimeout);
        v("currentTime", currentTime);
        v("currentSpawnMethodIndex", currentSpawnMethodIndex);
        v("currentSpawnCount", currentSpawnCount);
        v("spawnZone", spawnZone);
        v("movementBehavior", movementBehavior);
        v("spawnConstantly", spawnConstantly);
    }
};

struct Helper::CharacterInGameManager {
    std::shared_ptr<Prefab> characterPrefab;  // the character's template
    Ref<SpawnZone> spawnZone;                 // optional
    template <class V>
    void Visit(V& v) {
        v("characterPrefab", characterPrefab);
        v("spawnZone", spawnZone);
    }
};

}  // namespace sortie
