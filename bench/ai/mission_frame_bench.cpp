// One whole headless frame of a mission (input, physics, every component's update with the
// enemies' brains, navigation, animation; no rendering) on the AI range with the player and N
// bullet enemies spread over the range on its patrol routes, some of them fighting the player.
// The figure to read is the time per frame against the number of enemies.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/sortie/modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "src/ai/enemy_controller.h"

namespace {

using namespace sortie;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 180;  // the enemies set off and the nearest notice the player

const AppHooks& Modules() {
    setenv("XDG_CACHE_HOME", (std::filesystem::temp_directory_path() / "sortie-bench-cache").c_str(), 1);
    return InProcessGameModules();
}

// The range with its six enemies replaced by `count` others on a grid over its northern
// three quarters, each on one of the range's routes.
bool MakeRange(World& world, int count) {
    AppConfig config;
    config.headless = true;
    if (!Modules().onWorldCreated(world, config)) return false;
    if (!world.System<SceneManager>().LoadScene("ai_range")) return false;
    std::vector<MovementBehavior*> routes = world.FindObjectsOfType<MovementBehavior>();
    for (EnemyController* e : world.FindObjectsOfType<EnemyController>()) world.DestroyImmediate(&e->gameObject());
    auto prefab = AssetDatabase::Global().Load<Prefab>("prefabs/enemies/enemy_bullet.json");
    if (!prefab || !prefab->root) return false;
    constexpr int kColumns = 10;
    for (int i = 0; i < count; ++i) {
        const Vec3 at(-25.0f + 5.0f * float(i % kColumns), 0, 27.0f - 4.5f * float(i / kColumns));
        GameObject* go = world.Instantiate(*prefab->root, at, mathx::Euler(0, 180, 0));
        if (auto* e = go->GetComponent<EnemyController>(); e && !routes.empty())
            e->Behaviour = routes[size_t(i) % routes.size()];
    }
    for (int i = 0; i < kWarmUpFrames; ++i) world.Frame(kFrameTime);
    return true;
}

void BM_MissionFrame(benchmark::State& state) {
    LogCapture quiet;
    World world(WorldConfig{.seed = 1});
    if (!MakeRange(world, int(state.range(0)))) {
        state.SkipWithError("the AI range did not load");
        return;
    }
    for (auto _ : state) world.Frame(kFrameTime);
    state.counters["enemies"] = double(world.FindObjectsOfType<EnemyController>().size());
    if (Modules().onShutdown) Modules().onShutdown(world);
}
BENCHMARK(BM_MissionFrame)->Arg(0)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
