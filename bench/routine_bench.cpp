// Cost of resuming timed routines: many routines each waking every frame or on a timer.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace {

// Measures what the engine spends per frame on routines that never finish. Run gives each of N
// objects one Ticker routine, steps the world once outside the timing, then times single steps of
// 1/60 s. The last benchmark times starting and stopping one routine instead, without stepping the
// world.
struct Ticker : engine::Component {
    long ticks = 0;
    engine::Routine EveryFrame() {
        for (;;) {
            co_await engine::waits::kNextFrame;
            ++ticks;
        }
    }
    engine::Routine Timed() {
        for (;;) {
            co_await engine::waits::kQuarterSecond;
            ++ticks;
        }
    }
};

void Run(benchmark::State& state, bool every_frame) {
    engine::Engine world;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& t = engine::GameObject::Create().AddComponent<Ticker>();
        t.StartRoutine(every_frame ? t.EveryFrame() : t.Timed());
    }
    world.Step(1.0f / 60.0f);
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.counters["routines"] = static_cast<double>(world.scheduler().RunningCount());
    // Only the every-frame case resumes each routine once per step: 1,000 routines over 600 steps
    // make 600,000 resumes. A quarter-second wait spans about 15 steps, so the same product would
    // overstate the timed case.
    if (every_frame) {
        state.counters["resumes_per_s"] =
            benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                               benchmark::Counter::kIsRate);
    }
}

void BM_ResumeEveryFrame(benchmark::State& state) {
    Run(state, true);
}
void BM_TimedWaits(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_ResumeEveryFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimedWaits)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StartShortRoutine(benchmark::State& state) {
    engine::Engine world;
    auto& t = engine::GameObject::Create().AddComponent<Ticker>();
    for (auto _ : state) {
        auto h = t.StartRoutine(t.Timed());
        // Timed loops forever, so without this stop each iteration would leave one more routine
        // behind.
        t.StopRoutine(h);
    }
}
BENCHMARK(BM_StartShortRoutine);

}  // namespace

BENCHMARK_MAIN();
