// Cost of running tweens: 10,000 float tweens stepped once per frame by our manager and, on the
// same values, by tweeny (when its headers were found at configure time). Also steady churn
// (tweens made and finished every frame) and running sequences.
//
// Counters: per_tween is seconds per tween per frame (so "4.2n" reads 4.2 ns); allocs is heap
// allocations per frame inside the timed loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/tween/tween.h"

#if DRIFT_HAVE_TWEENY
#include <tweeny/tweeny.h>
#endif

// ---- Allocation count -----------------------------------------------------------------------

namespace {
// Times tween updates and counts the heap allocations made meanwhile. The global new and delete
// operators are replaced so that each allocation through them bumps this process-wide counter.
// Each benchmark sets up its tweens, runs at least one frame or reserves storage beforehand, takes
// a snapshot of the counter, runs the timed loop and passes the difference to Report. Allocations
// made by other code during the loop are therefore counted too.
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    // Relaxed order is enough because the counter only has to add up; no other data is published
    // through it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of zero, which would be mistaken for running out of
    // memory, so at least one byte is requested.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
}  // namespace

// Replacement operators must sit in the global namespace, hence the break between the two unnamed
// ones. The new and delete forms must stay matched: memory here comes from malloc or
// aligned_alloc, and free accepts both.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using engine::Ease;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1e6f;  // seconds: no tween ends while the benchmark runs

// Call after the timed loop, when the iteration count is final. The rate flag divides frames *
// tweens by the elapsed time and the invert flag flips that: 1,000 frames of 10,000 tweens in
// 0.042 s give 0.042 / 10,000,000 = 4.2 ns.
void Report(benchmark::State& state, long allocations, int tweens) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["per_tween"] = benchmark::Counter(
        frames * tweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = static_cast<double>(allocations) / frames;
}

// ---- 10,000 running float tweens --------------------------------------------------------------

void BM_Ours(benchmark::State& state, Ease ease) {
    engine::TweenManager tweens;
    tweens.Reserve(kTweens);
    // Sized once and not resized afterwards, because the getters and setters below keep raw
    // pointers to its elements.
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        tweens
            .To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i % 7),
                kLong)
            .SetEase(ease);
    }
    tweens.Update(kFrame, kFrame);  // the first update reads the start values
    // Read after the reserve, the tween creation and the first update, so that only allocations of
    // steady running are reported.
    const long before = g_allocations.load();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    Report(state, g_allocations.load() - before, kTweens);
}
BENCHMARK_CAPTURE(BM_Ours, Linear, Ease::Linear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ours, OutQuad, Ease::OutQuad)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ours, InOutQuad, Ease::InOutQuad)->Unit(benchmark::kMicrosecond);

#if DRIFT_HAVE_TWEENY
// tweeny's step returns the value; storing it is the work our setter does.
template <class Easing>
void BM_Tweeny(benchmark::State& state, Easing easing) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        // The targets cycle through 1 to 7 as in BM_Ours, and 1,000,000,000 ms equals the 1e6 s of
        // kLong, so neither side finishes a tween.
        tweens.push_back(tweeny::from(0.0f)
                             .to(1.0f + static_cast<float>(i % 7))
                             .during(1000000000u)  // milliseconds
                             .via(easing));
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        // The step must stay an integer: tweeny reads an integer as milliseconds but a float as a
        // share of the whole duration. 16 ms is the whole-number neighbour of the 16.67 ms in
        // kFrame.
        for (int i = 0; i < kTweens; ++i)
            values[i] = tweens[i].step(16);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    Report(state, g_allocations.load() - before, kTweens);
}
BENCHMARK_CAPTURE(BM_Tweeny, Linear, tweeny::easing::linear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tweeny, OutQuad, tweeny::easing::quadraticOut)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tweeny, InOutQuad, tweeny::easing::quadraticInOut)
    ->Unit(benchmark::kMicrosecond);
#endif

// ---- Churn: 100 tweens made per frame, each living 10 frames ---------------------------------

void BM_Churn(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(1024, 0.0f);
    long completes = 0;
    int next = 0;
    // One frame of churn: create 100 tweens, then update them all, so the timing includes creation
    // and completion. The mask wraps the index over the 1,024 slots and works only because that
    // size is a power of two.
    auto make = [&] {
        for (int k = 0; k < 100; ++k) {
            float* v = &values[next++ & 1023];
            tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 10 * kFrame)
                .OnComplete([&completes] { ++completes; });
        }
        tweens.Update(kFrame, kFrame);
    };
    // 60 frames are about six tween lifetimes, enough for creation and completion to balance at
    // roughly 1,000 live tweens.
    for (int i = 0; i < 60; ++i)
        make();  // the pool reaches its working size
    const long before = g_allocations.load();
    for (auto _ : state)
        make();
    // The live count after the loop serves as the divisor, since the number of tweens is not fixed
    // here.
    Report(state, g_allocations.load() - before, tweens.ActiveCount());
    benchmark::DoNotOptimize(completes);
}
BENCHMARK(BM_Churn)->Unit(benchmark::kMicrosecond);

// ---- 1,000 looping sequences of three tweens and a call ---------------------------------------

void BM_Sequences(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(3000, 0.0f);
    long calls = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each sequence owns three neighbouring slots: i = 999 and k = 2 give 2999, the last one.
        // The inner lambdas copy v, as the local itself is gone once this returns.
        auto tween = [&](int k) {
            float* v = &values[i * 3 + k];
            return tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f);
        };
        engine::Sequence s = tweens.NewSequence();
        // Tweens 0 and 1 run together for 0.5 s, tween 2 follows for another 0.5 s, then the call
        // fires, so one pass lasts 1 s or about 60 frames.
        s.Append(tween(0)).Join(tween(1)).Append(tween(2)).AppendCallback([&calls] { ++calls; });
        s.SetLoops(-1, i % 2 ? engine::LoopType::Yoyo : engine::LoopType::Restart);
    }
    tweens.Update(kFrame, kFrame);
    const long before = g_allocations.load();
    for (auto _ : state)
        tweens.Update(kFrame, kFrame);
    // Divides by all 3,000 tweens although at most two of the three in a sequence advance at a
    // time, so per_tween is not directly comparable with BM_Ours.
    Report(state, g_allocations.load() - before, 3000);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
