// Navigation: bake time and path queries on a level of about 10,000 triangles, and one crowd
// update through NavSystem/NavMeshAgent against raw dtCrowd with the same agents, targets and
// parameters.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"

namespace sortie {
namespace {

// Measures baking, path queries, point sampling and crowd steps on one generated level. The bake
// benchmark rebuilds the mesh data in its loop, while the others create a NavMesh from data that
// is baked once and cached. The two crowd benchmarks take starts and destinations from the same
// script and differ in who drives dtCrowd: NavSystem with its agents, or direct calls set up with
// matching parameters. Random inputs come from fixed seeds, so repeated runs of a build see the
// same load.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kRetargetFrames = 120;  // new destinations before agents arrive: they keep moving
constexpr float kHalf = 50.0f;        // the level spans -50..50 m on x and z

// Rolling ground of 70 x 70 quads (9,800 triangles) with 24 boxes on it: ~10,000 triangles.
NavInputGeometry Level() {
    NavInputGeometry g;
    const int n = 70;
    const float step = 2 * kHalf / n;
    auto height = [](float x, float z) { return 0.6f * std::sin(x * 0.15f) * std::cos(z * 0.11f); };
    // There are n + 1 = 71 vertices a side, 5,041 in all, stored row by row: vertex (i, j) has
    // index j * 71 + i, which the triangle loop relies on.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = -kHalf + i * step, z = -kHalf + j * step;
            g.vertices.emplace_back(x, height(x, z), z);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // a and b are neighbours along x, c and d the same pair one row further in z. The
            // first quad has a = 0, b = 1, c = 71, d = 72 and gives triangles (0, 71, 72) and (0,
            // 72, 1). Both wind so that their normals point up; swapping two indices would turn
            // the ground face down.
            const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            g.triangles.insert(g.triangles.end(), {a, c, d, a, d, b});
            // One area per triangle, so this must stay in step with the insert above.
            g.areas.insert(g.areas.end(), {0, 0});
        }
    std::mt19937 rng(7);
    // The 5 m margin keeps box centres within -45..45, away from the level's edge.
    std::uniform_real_distribution<float> pos(-kHalf + 5, kHalf - 5), size(1.0f, 4.0f);
    for (int k = 0; k < 24; ++k)
        g.AddBox(mathx::TRS({pos(rng), 1.0f, pos(rng)}, mathx::Euler(0, pos(rng) * 3, 0), Vec3(1)),
                 {size(rng), 3, size(rng)}, 0);
    return g;
}

NavBakeSettings LevelSettings() {
    NavBakeSettings s;
    s.cellSize = 0.2f;
    s.tileSize = 64;
    return s;
}

const NavMeshData& LevelData() {
    // Baked on the first call and kept for the whole process. Callers fetch it before their timed
    // loops, so whichever benchmark runs first does not count the bake.
    static const NavMeshData data = BakeNavMesh(Level(), LevelSettings()).data;
    return data;
}

// The same start points and destinations for both crowd benchmarks.
struct CrowdScript {
    std::vector<Vec3> starts;
    std::vector<std::vector<Vec3>> targets;  // [round][agent]
};

// Starts form a near-square grid 1.5 m apart with its corner at (-10, -10). With 16 agents the
// side is 4, so agent 7 starts at x = -5.5, z = -8.5. With 32 the side rounds up to 6 and the last
// row is partly filled.
CrowdScript Script(int agents) {
    CrowdScript s;
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-kHalf + 2, kHalf - 2);
    const int side = static_cast<int>(std::ceil(std::sqrt(agents)));
    for (int i = 0; i < agents; ++i)
        s.starts.emplace_back(-10 + 1.5f * (i % side), 0.5f, -10 + 1.5f * (i / side));
    // Sixteen rounds are more than the six a run uses, so destinations do not repeat within it.
    s.targets.resize(16);
    for (auto& round : s.targets)
        for (int i = 0; i < agents; ++i) round.emplace_back(pos(rng), 0.5f, pos(rng));
    return s;
}

// Arg: threads (0: one a hardware thread).
void BM_NavBake(benchmark::State& state) {
    const NavInputGeometry g = Level();
    NavBakeOptions options;
    options.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        NavBakeResult r = BakeNavMesh(g, LevelSettings(), options);
        benchmark::DoNotOptimize(r.data.tiles.data());
    }
    state.counters["triangles"] = static_cast<double>(g.triangleCount());
}
// Wall time is used because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_NavBake)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
    auto mesh = NavMesh::Create(LevelData(), nullptr);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-kHalf + 1, kHalf - 1);
    // Endpoints are drawn before the loop so that random number generation is not timed. The loop
    // cycles through the 256 pairs, so the result averages over short and long paths.
    std::vector<std::pair<Vec3, Vec3>> pairs;
    for (int i = 0; i < 256; ++i)
        pairs.push_back({{pos(rng), 0, pos(rng)}, {pos(rng), 0, pos(rng)}});
    size_t i = 0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[i++ % pairs.size()];
        NavPath p = mesh->CalculatePath(from, to);
        benchmark::DoNotOptimize(p.corners.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavPath);

// The game's sampling: a point near the mesh with a 1000 m radius.
void BM_NavSample(benchmark::State& state) {
    auto mesh = NavMesh::Create(LevelData(), nullptr);
    std::mt19937 rng(5);
    // Points reach 3 m past the level on each side, so some have no ground below them and the
    // nearest mesh lies sideways.
    std::uniform_real_distribution<float> pos(-kHalf - 3, kHalf + 3), up(0, 3);
    std::vector<Vec3> points;
    for (int i = 0; i < 256; ++i) points.emplace_back(pos(rng), up(rng), pos(rng));
    size_t i = 0;
    for (auto _ : state) {
        NavMeshHit h = mesh->SamplePosition(points[i++ % points.size()], 1000.0f);
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavSample);

void BM_NavCrowd_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CrowdScript script = Script(n);
    World world;
    NavSystem& nav = world.System<NavSystem>();
    nav.SetMesh(NavMesh::Create(LevelData(), nullptr));
    std::vector<NavMeshAgent*> agents;
    for (const Vec3& p : script.starts) {
        GameObject* go = world.CreateObject("Agent");
        go->transform().SetPosition(p);
        // The components keep their default settings, the same ones the raw benchmark copies from
        // a default NavMeshAgent.
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    int frame = 0;
    for (auto _ : state) {
        // True on frame 0 too, so agents have destinations before the first step. Frame 240 picks
        // round 2. Setting destinations is part of the timed work here and in the raw version.
        if (frame % kRetargetFrames == 0) {
            const auto& round = script.targets[(frame / kRetargetFrames) % script.targets.size()];
            for (int i = 0; i < n; ++i) agents[i]->SetDestination(round[i]);
        }
        // Steps the navigation system directly, so the rest of a world frame is not measured.
        nav.Step(kDt);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_NavCrowd_Raw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CrowdScript script = Script(n);
    auto mesh = NavMesh::Create(LevelData(), nullptr);
    // The crowd as NavSystem sets it up: default config, high-quality avoidance preset.
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    // The crowd keeps a pointer to the Detour mesh. It is declared after mesh, so it is destroyed
    // first, while that mesh still exists.
    crowd->init(NavSystemConfig{}.maxAgents, NavSystemConfig{}.maxAgentRadius, &mesh->detourMesh());
    // Must follow init, which fills in the presets. This copies slot 0, changes four fields and
    // stores the result in slot 3, the slot that obstacleAvoidanceType selects below.
    dtObstacleAvoidanceParams ap = *crowd->getObstacleAvoidanceParams(0);
    ap.velBias = 0.5f;
    ap.adaptiveDivs = 7;
    ap.adaptiveRings = 3;
    ap.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(3, &ap);
    // Built only to read the default values, so a change to the component's defaults reaches both
    // benchmarks.
    const NavMeshAgent defaults;
    dtCrowdAgentParams p{};
    p.radius = defaults.radius;
    p.height = defaults.height;
    p.maxAcceleration = defaults.acceleration;
    p.maxSpeed = defaults.speed;
    // Both ranges scale with the radius: a radius of 0.5 would give 6 and 15.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2;
    std::vector<int> ids;
    // addAgent copies the parameters, so one p serves all agents. Ids are stored in script order,
    // so ids[i] goes with round[i].
    for (const Vec3& s : script.starts) ids.push_back(crowd->addAgent(&s.x, &p));
    // The positions and velocities read back each frame, as the system does for transforms.
    std::vector<Vec3> positions(n), velocities(n);
    const float search = NavSystemConfig{}.destinationSearchRadius;
    int frame = 0;
    for (auto _ : state) {
        if (frame % kRetargetFrames == 0) {
            const auto& round = script.targets[(frame / kRetargetFrames) % script.targets.size()];
            for (int i = 0; i < n; ++i) {
                NavPolyRef ref = 0;
                Vec3 nearest(0);
                // dtCrowd needs a polygon and a point on it, not a bare position. If none is found
                // within the search radius, the agent keeps its earlier target.
                if (mesh->FindNearest(round[i], Vec3(search), kNavAllAreas, ref, nearest))
                    crowd->requestMoveTarget(ids[i], ref, &nearest.x);
            }
        }
        crowd->update(kDt, nullptr);
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(ids[i]);
            positions[i] = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
            velocities[i] = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
        }
        // Nothing else reads these arrays, so without this the compiler could drop the copying
        // that is meant to be timed.
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(velocities.data());
        ++frame;
    }
    // Items are agent steps, so rates can be compared across crowd sizes.
    state.SetItemsProcessed(state.iterations() * n);
}

// Both run the same fixed script of frames (six rounds of destinations), so each pair does
// the same work per iteration; ours and raw alternate per size under the same conditions.
constexpr int kScriptFrames = kRetargetFrames * 6;
// 6 rounds of 120 frames make 720 iterations, or 12 simulated seconds. The count is fixed because
// the cost of a frame changes along the script.
BENCHMARK(BM_NavCrowd_Ours)->Arg(16)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavCrowd_Raw)->Arg(16)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavCrowd_Ours)->Arg(32)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavCrowd_Raw)->Arg(32)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavCrowd_Ours)->Arg(64)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavCrowd_Raw)->Arg(64)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavCrowd_Ours)->Arg(128)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavCrowd_Raw)->Arg(128)->Iterations(kScriptFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sortie
