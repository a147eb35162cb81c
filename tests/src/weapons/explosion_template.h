#pragma once
// An empty explosion template: the tests look at the Explosion blast the detonation adds.
#include <memory>

#include "engine/core/world.h"
#include "engine/scene/prefab.h"

namespace sortie::test {

inline std::shared_ptr<Prefab> ExplosionTemplate() {
    auto prefab = std::make_shared<Prefab>();
    prefab->holder = std::make_unique<World>(WorldConfig{.dormant = true});
    prefab->root = prefab->holder->CreateObject("Explosion");
    return prefab;
}

}  // namespace sortie::test
