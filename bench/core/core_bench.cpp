// The cost of the frame and of instantiation in the object model.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace sortie {
namespace {

struct Spinner : Behaviour {
    static constexpr const char* kTypeName = "Spinner";
    float speed = 90;  // degrees per second
    float angle = 0;
    void Update() override { angle += speed * GameTime::Current().deltaTime; }
    template <class V>
    void Visit(V& v) {
        v("speed", speed);
    }
};

// One frame of 10,000 active objects, each with one updating component.
void BM_Frame_10000Objects(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) world.CreateObject("Spinner")->AddComponent<Spinner>();
    world.Frame(1.0f / 60.0f);  // Start runs once
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame_10000Objects)->Unit(benchmark::kMicrosecond);

// Instantiating a 50-object template tree (from a dormant prefab world) into a live world.
void BM_InstantiatePrefab_50Objects(benchmark::State& state) {
    World prefabWorld({.dormant = true});
    GameObject* root = prefabWorld.CreateObject("Root");
    Transform* parent = &root->transform();
    for (int i = 1; i < 50; ++i) {
        GameObject* go = prefabWorld.CreateObject("Part" + std::to_string(i),
                                                  i % 7 == 0 ? &root->transform() : parent);
        go->AddComponent<Spinner>()->speed = static_cast<float>(i);
        parent = &go->transform();
    }
    World world;
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InstantiatePrefab_50Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sortie
