// One frame of a running game without rendering: the car and its controller and camera on the
// level's road chain, the physics step, tweens and the autopilot's input, loaded from the game's
// own data files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "game/game/drift_ui_binding.h"
#include "game/game/game_types.h"
#include "game/road/road_manager.h"
#include "game/tools/autopilot.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"
#include "support/windowless_game.h"

namespace {

double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// The game as the runner starts it, without a window, with this thread's CPU time per frame.
class RunningGame : public testing_support::WindowlessGame {
public:
    explicit RunningGame(float skill = 1.0f) : WindowlessGame(DRIFT_SOURCE_ASSETS, skill) {}
    // One frame's CPU time on this thread, in microseconds (a busy machine's preemption does
    // not count).
    double TimedFrame() {
        const double start = ThreadMicroseconds();
        Frame();
        return ThreadMicroseconds() - start;
    }
};

void BM_GameFrame(benchmark::State& state) {
    RunningGame game;
    game.WarmUp();
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_frame"] = frames > 0 ? allocations / static_cast<double>(frames) : 0;
    Car* car = Car::Instance();
    state.counters["car_speed"] = car ? car->CurrentSpeed() : -1;
    state.counters["objects"] = static_cast<double>(game.World().ObjectCount());
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The autopilot's look along the three lanes ahead of the car (ray casts into the placed
// objects' triggers and onto the road), on the running level.
void BM_LaneScan(benchmark::State& state) {
    RunningGame game;
    game.WarmUp();
    Car* car = Car::Instance();
    LaneScanner scanner;
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t scans = 0;
    for (auto _ : state) {
        if (car)
            benchmark::DoNotOptimize(scanner.Scan(*car));
        ++scans;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_scan"] = scans > 0 ? allocations / static_cast<double>(scans) : 0;
    state.counters["crowns_seen"] = static_cast<double>(
        scanner.Lanes()[0].crowns + scanner.Lanes()[1].crowns + scanner.Lanes()[2].crowns);
}
BENCHMARK(BM_LaneScan)->Unit(benchmark::kMicrosecond);

// A crash, the death screen, the road started afresh and the next run begun: every frame from
// the crash until the car drives again. Counters: the worst of those frames and the heap
// allocations of a whole death.
void BM_DeathAndReset(benchmark::State& state) {
    RunningGame game;
    game.WarmUp();
    double worst_us = 0;
    double frames = 0;
    std::int64_t deaths = 0;
    const std::size_t before = testing_support::AllocationCount();
    for (auto _ : state) {
        Car* car = Car::Instance();
        if (!car || !car->GameStarted()) {
            state.SkipWithError("the car is not driving");
            break;
        }
        car->Die(true);
        ++deaths;
        int limit = 60 * 10;
        do {
            worst_us = std::max(worst_us, game.TimedFrame());
            ++frames;
        } while (!(Car::Instance() && Car::Instance()->GameStarted()) && --limit > 0);
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["worst_frame_us"] = worst_us;
    state.counters["frames_per_death"] = deaths > 0 ? frames / static_cast<double>(deaths) : 0;
    state.counters["allocs_per_death"] = deaths > 0 ? allocations / static_cast<double>(deaths) : 0;
}
BENCHMARK(BM_DeathAndReset)->Unit(benchmark::kMillisecond)->Iterations(20);

// Ten minutes of play at a skill, without rendering: the frames' budget figures after the first
// minute (worst, 99th percentile, the frames that added a segment to the road, allocations) and
// how often the autopilot died.
void BM_TenMinutesOfAutopilot(benchmark::State& state) {
    const float skill = static_cast<float>(state.range(0)) / 100.0f;
    constexpr int kFrames = 60 * 600;
    constexpr int kSettled = 60 * 60;
    for (auto _ : state) {
        RunningGame game(skill);
        int deaths = 0;
        std::vector<double> settled;
        settled.reserve(kFrames);
        double segment_worst_us = 0;
        std::size_t allocations = 0;
        std::size_t pieces = 0;
        bool counting = false;
        double worst_us = 0;
        double worst_at = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (!counting) {
                if (Car* car = Car::Instance()) {
                    car->onVehicleDie.Add([&deaths] { ++deaths; });
                    counting = true;
                }
            }
            const std::size_t allocations_before = testing_support::AllocationCount();
            const double us = game.TimedFrame();
            if (frame < kSettled)
                continue;
            allocations += testing_support::AllocationCount() - allocations_before;
            if (settled.empty() || us > worst_us) {
                worst_us = us;
                worst_at = frame / 60.0;
            }
            settled.push_back(us);
            RoadManager* road = Car::Instance() ? Car::Instance()->GetRoadManager() : nullptr;
            const std::size_t now = road ? road->RoadPieces().size() : 0;
            if (now > pieces)
                segment_worst_us = std::max(segment_worst_us, us);
            pieces = now;
        }
        std::sort(settled.begin(), settled.end());
        state.counters["deaths"] = deaths;
        state.counters["frame_max_us"] = settled.empty() ? 0 : settled.back();
        state.counters["frame_p99_us"] = settled.empty() ? 0 : settled[settled.size() * 99 / 100];
        state.counters["frame_median_us"] = settled.empty() ? 0 : settled[settled.size() / 2];
        state.counters["segment_frame_max_us"] = segment_worst_us;
        state.counters["frame_max_at_s"] = worst_at;
        state.counters["allocs_after_first_minute"] = static_cast<double>(allocations);
    }
}
BENCHMARK(BM_TenMinutesOfAutopilot)->Arg(0)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
