// One whole headless frame of a mission (input, physics, every component's update with the
// enemies' brains, navigation, animation, UI layout; no rendering) on the AI range with the
// player and N bullet enemies on a grid over its northern three quarters, each on one of the
// range's routes. The figure to read is the time per frame against the number of enemies.
//
// Each repetition builds the same range from the same seed, brings it to one steady state in
// a fixed warm-up and then times a fixed number of frames, so that every repetition times the
// same frames:
// - BM_MissionFrame: combat, the costly state a mission is in while a fight lasts. Every enemy
//   sees the whole range and knows the player from its first frame, so all of them fight:
//   attacking (shooting, reloading, taking and leaving cover) or, where a wall hides the
//   player, searching for it; the player stands still with health enough never to die, and
//   bullet enemies reload, so the fight neither ends nor runs dry.
// - BM_MissionFramePatrol: every enemy walking its route, none able to see the player.
// A case whose state has drifted by the end of its timed frames (an enemy not attacking, or
// not patrolling; the player dead) stops with an error instead of reporting a figure.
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
#include "engine/ui/ui_system.h"
#include "src/ai/enemy_controller.h"
#include "src/character/controller.h"

namespace {

using namespace sortie;
using AIHelper::EnemyStates;

constexpr float kFrameTime = 1.0f / 60.0f;
// Frames before timing: the player discovery (2 s) and the enemies' first moves are over.
constexpr int kWarmUpFrames = 240;
constexpr int kTimedFrames = 240;  // 4 s of game time
constexpr int kRepetitions = 5;
// The player's health in combat: a hundred enemies' bullets over warm-up and timed frames
// take a small part of it.
constexpr float kUndyingHealth = 1e7f;
// Combat sight: the whole range (60 m across), all round.
constexpr float kRangeWideSight = 100, kAllRound = 360;

enum class Scenario { Combat, Patrol };

const AppHooks& Modules() {
    setenv("XDG_CACHE_HOME", (std::filesystem::temp_directory_path() / "sortie-bench-cache").c_str(), 1);
    return InProcessGameModules();
}

void Configure(EnemyController& e, Controller* player, Scenario scenario) {
    if (scenario == Scenario::Patrol) {
        e.DistanceToSee = 0;  // nothing is within sight
        return;
    }
    e.DistanceToSee = kRangeWideSight;
    e.HorizontalAngleToSee = kAllRound;
    if (!player) return;
    AIHelper::Player known;
    known.player = &player->gameObject();
    known.warningValue = known.attackValue = 1;
    e.Players = {known};
    e.warning = e.attack = e.IKnowWherePlayerIs = true;
}

// The range with its own enemies replaced by `count` others.
bool MakeRange(World& world, int count, Scenario scenario) {
    AppConfig config;
    config.headless = true;
    if (!Modules().onWorldCreated(world, config)) return false;
    if (!world.System<SceneManager>().LoadScene("ai_range")) return false;
    std::vector<MovementBehavior*> routes = world.FindObjectsOfType<MovementBehavior>();
    for (EnemyController* e : world.FindObjectsOfType<EnemyController>()) world.DestroyImmediate(&e->gameObject());
    auto prefab = AssetDatabase::Global().Load<Prefab>("prefabs/enemies/enemy_bullet.json");
    if (!prefab || !prefab->root) return false;
    Controller* player = world.FindObjectOfType<Controller>();
    if (player && scenario == Scenario::Combat) player->PlayerHealth = kUndyingHealth;
    constexpr int kColumns = 10;
    for (int i = 0; i < count; ++i) {
        const Vec3 at(-25.0f + 5.0f * float(i % kColumns), 0, 27.0f - 4.5f * float(i / kColumns));
        GameObject* go = world.Instantiate(*prefab->root, at, mathx::Euler(0, 180, 0));
        auto* e = go->GetComponent<EnemyController>();
        if (!e) return false;
        if (!routes.empty()) e->Behaviour = routes[size_t(i) % routes.size()];
        Configure(*e, player, scenario);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) world.Frame(kFrameTime);
    return true;
}

bool InScenario(const EnemyController& e, Scenario scenario) {
    if (e.dead()) return false;
    if (scenario == Scenario::Patrol) return e.State == EnemyStates::Waypoints;
    // An enemy that lost sight of the player behind a wall searches for it: still the fight.
    return e.State == EnemyStates::Attack || e.State == EnemyStates::FindAfterAttack;
}

// Why the range is not in the scenario's state, or empty when it is.
std::string Drift(const World& world, Scenario scenario) {
    const Controller* player = world.FindObjectOfType<Controller>();
    if (!player || player->IsDead()) return "the player died";
    int off = 0;
    for (const EnemyController* e : world.FindObjectsOfType<EnemyController>())
        if (!InScenario(*e, scenario)) ++off;
    if (off == 0) return {};
    return std::to_string(off) + (scenario == Scenario::Combat ? " enemies out of the fight" : " enemies off their routes");
}

void MissionFrame(benchmark::State& state, Scenario scenario) {
    LogCapture quiet;
    World world(WorldConfig{.seed = 1});
    if (!MakeRange(world, int(state.range(0)), scenario)) {
        state.SkipWithError("the AI range did not load");
        return;
    }
    if (const std::string drift = Drift(world, scenario); !drift.empty()) {
        state.SkipWithError(("after the warm-up " + drift).c_str());
        return;
    }
    for (auto _ : state) world.Frame(kFrameTime);
    if (const std::string drift = Drift(world, scenario); !drift.empty())
        state.SkipWithError(("by the end " + drift).c_str());
    int attacking = 0;
    for (const EnemyController* e : world.FindObjectsOfType<EnemyController>())
        attacking += e->State == EnemyStates::Attack;
    state.counters["enemies"] = double(world.FindObjectsOfType<EnemyController>().size());
    state.counters["attacking"] = double(attacking);
    // Canvases drawn in the last frame: the level's own and the enemies' bars in view.
    int drawn = 0;
    for (const ui::CanvasDrawList& d : world.System<ui::UiSystem>().drawLists()) drawn += !d.list.commands.empty();
    state.counters["canvases"] = double(drawn);
    if (Modules().onShutdown) Modules().onShutdown(world);
}

void BM_MissionFrame(benchmark::State& state) { MissionFrame(state, Scenario::Combat); }
void BM_MissionFramePatrol(benchmark::State& state) { MissionFrame(state, Scenario::Patrol); }

void Cases(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
    b->Iterations(kTimedFrames)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_MissionFrame)->Apply(Cases);
BENCHMARK(BM_MissionFramePatrol)->Apply(Cases);

}  // namespace
