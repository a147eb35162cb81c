#pragma once
// The enabled enemies of a world, kept by their own enabling and disabling, so that what asks
// about every enemy each frame (the cover search: which covers others hold) does not walk the
// whole scene.
#include <algorithm>
#include <vector>

#include "engine/core/world.h"

namespace sortie {

class EnemyController;

class EnemyRoster final : public WorldSystem {
public:
    explicit EnemyRoster(World&) {}
    void Add(EnemyController* enemy) {
        if (std::find(enemies_.begin(), enemies_.end(), enemy) == enemies_.end()) enemies_.push_back(enemy);
    }
    void Remove(EnemyController* enemy) { std::erase(enemies_, enemy); }
    const std::vector<EnemyController*>& enemies() const { return enemies_; }

private:
    std::vector<EnemyController*> enemies_;
};

}  // namespace sortie
