// CPU costs of the renderer's per-frame work: projections, culling, effect geometry.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

using namespace sortie;

static void BM_RenderWorldToScreenPoint(benchmark::State& state) {
    World world;
    GameObject* go = world.CreateObject("Cam");
    go->transform().SetPosition(Vec3(1, 2, 3));
    auto* cam = go->AddComponent<Camera>();
    Vec3 p(0, 0, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cam->WorldToScreenPoint(p));
        // Moving the point a little each time keeps the input from being a constant of the loop.
        p.x += 1e-4f;
    }
}
BENCHMARK(BM_RenderWorldToScreenPoint);

static void BM_RenderFrustumCull1000(benchmark::State& state) {
    World world;
    auto* cam = world.CreateObject("Cam")->AddComponent<Camera>();
    std::vector<Vec3> centres;
    // Forty to a row: x runs from -20 to 19 and, by integer division, z from -10 to 38. Sphere 999
    // is at (19, 0, 38).
    for (int i = 0; i < 1000; ++i) centres.emplace_back((i % 40) - 20, 0, (i / 40) * 2 - 10);
    for (auto _ : state) {
        // Rebuilt inside the loop, so an iteration is one plane extraction and 1000 sphere tests.
        const Frustum f = Frustum::FromViewProjection(cam->viewProjectionMatrix());
        int seen = 0;
        for (const Vec3& c : centres) seen += f.Intersects(c, 0.8f);
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_RenderFrustumCull1000);

// One frame of a 1000-particle system: simulation and camera-facing quads.
static void BM_RenderParticles1000(benchmark::State& state) {
    World world;
    auto* ps = world.CreateObject("Smoke")->AddComponent<ParticleSystem>();
    ps->Stop(true);
    // At 1/60 s per iteration a particle lasts 60 million iterations, so the count does not fall
    // during the run. Lifetime and limit are set before Emit.
    ps->startLifetime = 1e6f;
    ps->maxParticles = 1000;
    ps->Emit(1000);
    EffectGeometry geo;
    for (auto _ : state) {
        ps->Simulate(1.0f / 60.0f);
        // The buffer is reused between frames and emptied first, so each iteration measures one
        // frame's geometry.
        geo.Clear();
        ps->BuildGeometry(Vec3(0, 1, -10), Vec3(0, 1, 0), geo);
        benchmark::DoNotOptimize(geo.vertices.data());
    }
}
BENCHMARK(BM_RenderParticles1000);
