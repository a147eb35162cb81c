// Loading a scene file whose one object carries many box colliders, all in one place: the
// case where every collider's entry into the broadphase overlaps every other's.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/engine_assets.h"
#include "engine/scene/scene_reader.h"

namespace {

std::string ManyColliders(int count) {
    std::string text = R"({"objects": [{"name": "Heap", "components": [)";
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "," : "") + R"({"type": "BoxCollider", "size": [1, 1, 1]})";
    return text + "]}]}";
}

void BM_LoadCollidersOnOneObject(benchmark::State& state) {
    sortie::RegisterEngineTypes();
    const std::string text = ManyColliders(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sortie::World world;
        auto r = sortie::SceneReader::ReadText(world, text, "scenes/heap.json");
        benchmark::DoNotOptimize(r.roots.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadCollidersOnOneObject)
    ->RangeMultiplier(4)
    ->Range(256, 4096)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
