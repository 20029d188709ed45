// One frame of a world of game objects with three components each (move, follow, blink).
#include <benchmark/benchmark.h>

#include "support/busy_world.h"

namespace {

void BM_Frame(benchmark::State& state) {
    engine::Engine world;
    testing_support::BuildBusyWorld(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i)
        world.Step(1.0f / 60.0f);
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
    state.counters["components"] = static_cast<double>(world.LiveComponentCount());
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    engine::Engine world;
    engine::GameObject& tpl = engine::GameObject::Create("tpl", &world.TemplateScene());
    tpl.AddComponent<testing_support::Spinner>();
    tpl.AddComponent<testing_support::Follower>().target = &tpl;
    for (auto _ : state) {
        engine::GameObject& copy = world.Instantiate(tpl);
        world.DestroyImmediate(copy);
    }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

// A tree of objects taken down at the end of a frame, as a streamed road segment is; the frame
// around it is nearly empty, so the time is the destroy walk and the freeing.
void BM_DestroyTree(benchmark::State& state) {
    engine::Engine world;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject& root = engine::GameObject::Create("root");
        for (int i = 1; i < count; ++i) {
            engine::GameObject& o = engine::GameObject::Create("part");
            o.AddComponent<testing_support::Spinner>();
            o.transform().SetParent(&root.transform(), false);
        }
        world.Step(1.0f / 60.0f);
        state.ResumeTiming();
        world.Destroy(root);
        world.Step(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_DestroyTree)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
