// The trusted clock's UtcNow (offline and trusted by a loopback NTP answer) and car
// progression's CheckNewVehicleUnlocked on it, on the device's real clocks. Both run in menus and
// once a second in the garage; each must stay under a microsecond and never allocate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "game/progression/car_progression_system.h"
#include "game/progression/offline_clock.h"
#include "game/progression/trusted_clock.h"
#include "loopback_servers.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "support/allocation_counter.h"

namespace {

// A world with the clock and the progression system wired up as in the game, with the NTP server
// on this machine so that no run depends on a real network. Construction does all the slow work,
// so the benchmarks time only the calls themselves.
struct World {
    engine::Engine engine;
    net_testing::LoopbackNtpServer ntp;
    TrustedClock* clock = nullptr;
    CarProgressionSystem* cars = nullptr;

    explicit World(bool trusted) {
        engine::Log::SetConsoleEnabled(false);
        OfflineClock::Reset();
        // The answer is built for each request from the system clock at that moment, so the served
        // time agrees with the device's own.
        ntp.SetReply([] {
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            return net_testing::MakeNtpReply({now, 0, 4, 2, 48, false});
        });
        // Without trust the config keeps its default ntpServer, and the wait below ends at once
        // because its condition tests trusted too.
        TrustedClockConfig config;
        if (trusted)
            config.ntpServer = ntp.Address();
        TrustedClock::Configure(config);
        clock = &TrustedClock::Instance();
        // Polls up to 2000 times with a 1 ms sleep, at least two seconds in all, stepping the
        // engine each time. Running out is not an error here, so the benchmarks check
        // ServerTimeValid themselves.
        for (int i = 0; i < 2000 && trusted && !clock->ServerTimeValid(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Step(1.0f / 60);
        }
        auto garage = std::make_shared<GarageData>();
        for (const float hours : {0.f, 2.f, 4.f, 8.f, 12.f}) {
            GarageData::CarDefinition car;
            car.unlockHours = hours;
            garage->_carDefinition.push_back(car);
        }
        engine::GameObject& o = engine::GameObject::Create("cars");
        // Inactive until _garageData is set, so the component first becomes active with its five
        // cars in place.
        o.SetActive(false);
        cars = &o.AddComponent<CarProgressionSystem>();
        cars->_garageData = engine::AssetRef<GarageData>(garage, "bench garage");
        o.SetActive(true);
        engine.Step(1.0f / 60);
        cars->CheckNewVehicleUnlocked();  // starts the timer
    }
    // The destructor body runs before the members go, so the clock is reset while the server and
    // the engine still exist.
    ~World() { TrustedClock::Configure(std::nullopt); }
};

void BM_UtcNow(benchmark::State& state) {
    World world(state.range(0) != 0);
    if (state.range(0) && !world.clock->ServerTimeValid())
        state.SkipWithError("no answer from the loopback server");
    // Counted after World is built, so setup is left out. The counter is the total for the whole
    // loop, not per call, and even one allocation shows.
    const std::size_t before = testing_support::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.clock->UtcNow());
    state.counters["allocs"] = static_cast<double>(testing_support::AllocationCount() - before);
    state.SetLabel(world.clock->SourceName());
}
// Argument 0 runs the clock offline, 1 with the loopback answer; the label names the source in
// use.
BENCHMARK(BM_UtcNow)->Arg(0)->Arg(1);

void BM_CheckNewVehicleUnlocked(benchmark::State& state) {
    World world(true);
    if (!world.clock->ServerTimeValid())
        state.SkipWithError("no answer from the loopback server");
    const std::size_t before = testing_support::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.cars->CheckNewVehicleUnlocked());
    state.counters["allocs"] = static_cast<double>(testing_support::AllocationCount() - before);
}
BENCHMARK(BM_CheckNewVehicleUnlocked);

}  // namespace

BENCHMARK_MAIN();
