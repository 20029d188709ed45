// The utilities' hot paths: number appenders, the digit cache, name comparisons, scratch vectors
// and a Poisson run. Appenders write into a text that has already grown, so a steady append
// allocates nothing (allocs_per_op).
#include <benchmark/benchmark.h>

#include <string>

#include "game/utils/string_builder_extensions.h"
#include "game/utils/string_extensions.h"
#include "game/utils/utils.h"
#include "support/allocation_counter.h"

namespace {

using com::kestrune::utils::StringBuilderExtensions;
using com::kestrune::utils::StringExtensions;
using com::kestrune::utils::Utils;
using testing_support::AllocationWindow;

// Clearing the text keeps its capacity, so appends reuse the 64 characters reserved before the
// window opens, and an allocation counted in the loop points to the appender. The count is
// averaged over the iterations.
template <class Append>
void RunAppends(benchmark::State& state, Append append) {
    std::string text;
    text.reserve(64);
    AllocationWindow window;
    for (auto _ : state) {
        text.clear();
        append(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(window.Allocations()),
                                                         benchmark::Counter::kAvgIterations);
}

void BM_AppendInt(benchmark::State& state) {
    int n = -2147483647;
    RunAppends(state, [&](std::string& t) { StringBuilderExtensions::AppendInt(t, n += 7919); });
}
BENCHMARK(BM_AppendInt);

void BM_AppendFloat(benchmark::State& state) {
    float v = 1234.5678f;
    RunAppends(state,
               [&](std::string& t) { StringBuilderExtensions::AppendFloat(t, v += 0.37f, 2); });
}
BENCHMARK(BM_AppendFloat);

void BM_CharToInt(benchmark::State& state) {
    char cache[10];
    int n = 0;
    AllocationWindow window;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::CharToInt(n += 104729, cache));
        // Keeps n within 0 to 1073741823, so the next step cannot overflow and passes at most
        // 1073846552: ten digits without a sign, as many as the cache has elements.
        n &= 0x3fffffff;
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(window.Allocations()),
                                                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CharToInt);

void BM_FastEqual(benchmark::State& state) {
    // The two names differ in case alone, down to the last letter, so a comparison that ignores
    // case has to go through all 28 characters.
    const std::string a = "CrownMultiplierUpgradeButton";
    const std::string b = "crownmultiplierupgradebuttoN";
    for (auto _ : state)
        benchmark::DoNotOptimize(StringExtensions::FastEqual(a, b));
}
BENCHMARK(BM_FastEqual);

void BM_ScratchVectors(benchmark::State& state) {
    engine::Vec3 a(1, 2, 3);
    const engine::Vec3 b(-4, 5, 0.5f);
    for (auto _ : state) {
        a = Utils::Vector3Normalize(Utils::Vector3CrossProduct(Utils::Vector3Sum(a, b), b));
        // Adding 1 to each component matters: a bare projection lies along b, so the next sum with
        // b would too, and their cross product would be zero, leaving no direction to normalise.
        // Feeding the result back also makes each round depend on the one before.
        a = Utils::Vector3Project(Utils::Vector3LerpUnclamped(a, b, 0.3f), b) + engine::Vec3(1);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_ScratchVectors);

void BM_Poisson500(benchmark::State& state) {
    // Seeded once outside the loop, so iterations go on through one repeatable sequence instead of
    // timing the same points again.
    engine::Random random(3);
    std::size_t made = 0;
    for (auto _ : state)
        made += Utils::GeneratePoissonDistribution(1.0f, 40, 40, 500, random).size();
    // The mean number of points a call returned, to be read beside the time when comparing
    // results.
    state.counters["samples"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Poisson500);

}  // namespace

BENCHMARK_MAIN();
