// Power-ups in the game frame: the car in its run with all four kinds running and ten bullets
// in flight, against the same frame without them; and one pick-up.
#include <benchmark/benchmark.h>

#include "game/powerups/powerup_tally.h"
#include "game/powerups/turret_power_up.h"
#include "powerups/powerup_fixture.h"
#include "support/allocation_counter.h"

namespace {

using Type = PowerUp::PowerUpType;

// The tests' level (road, car with its power-up holder, camera, manager), driven by hand.
class World : public powerup_test::PowerUpFixture {
public:
    World() {
        SetUp();
        MakePowerUpLevel();
        // The car holds its place in its run, so the road neither grows nor allocates and the
        // frame is the power-ups' own; bullets crawl, so all ten stay in flight.
        free_data->speed = engine::AnimationCurve::Constant(0, 1, 0);
        lane_data->speed = free_data->speed;
        MakeManager(1e6f);  // nothing runs out while measured
        // One shot at the start, the rest fired below.
        auto* turret = dynamic_cast<TurretPowerUp*>(manager->GetPowerupTemplate(Type::Turret));
        turret->_timeBetweenBullets = 1e6f;
        turret->_bulletLifeTime = 1e6f;
        turret->_bulletSpeed = 0.5f;
        StartRun();
        Frames(5);
    }
    ~World() override { TearDown(); }
    void TestBody() override {}
    void Step() { engine.Step(kFrame); }
    void StartAll() {
        for (Type type : {Type::Shield, Type::Turret, Type::CoinMagnet, Type::Invinsibility})
            PickUp(type);
        auto* turret = dynamic_cast<TurretPowerUp*>(Running(Type::Turret));
        for (int i = 0; i < 9; ++i)
            turret->LaunchBullet();
    }
    CarPowerUp& Holder() { return *holder; }
    PowerupManager& Manager() { return *manager; }
};

void Measure(benchmark::State& state, World& world) {
    for (int i = 0; i < 30; ++i)
        world.Step();
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_frame"] = frames > 0 ? allocations / static_cast<double>(frames) : 0;
    state.counters["running"] = static_cast<double>(Car::Instance()->CurrentPowerUps().size());
    state.counters["bullets"] = static_cast<double>(PowerUpTally::Get().bulletsFired);
}

void BM_GameFrame(benchmark::State& state) {
    World world;
    if (state.range(0) != 0)
        world.StartAll();
    Measure(state, world);
}
// 0: no power-ups; 1: all four kinds and ten bullets in flight.
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A box picked up (a shield copied, attached and started) and the shield ended again.
void BM_PickUp(benchmark::State& state) {
    World world;
    const std::size_t before = testing_support::AllocationCount();
    std::int64_t uses = 0;
    for (auto _ : state) {
        PowerUpBox* box = world.Manager().FetchPowerupBox(Type::Shield);
        world.Holder().HitPowerUp(*box);
        world.Holder().ResetPowerUps();
        world.Step();
        ++uses;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    state.counters["allocs_per_pickup"] = uses > 0 ? allocations / static_cast<double>(uses) : 0;
}
BENCHMARK(BM_PickUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
