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
    sortie::LogCapture quiet;
    const std::string text = ManyColliders(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sortie::World world;
        auto r = sortie::SceneReader::ReadText(world, text, "scenes/heap.json");
        benchmark::DoNotOptimize(r.roots.data());
    }
}
// 50,000 is more than one object may hold: the file loads up to the bound, with an error.
BENCHMARK(BM_LoadCollidersOnOneObject)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
