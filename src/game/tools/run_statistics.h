#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class Car;
class GObject;
class PoolingSystem;

// Counts what happens to the player car over a session, for the run report: deaths by cause,
// crowns collected, jumps taken, and a few seconds into every run (once the road ahead has
// loaded its objects) the objects alive and the pooled objects in use and available, so a long
// session shows whether anything piles up.
//
// It listens to the car's trigger forwarding, coin event and death event; it finds the car by
// itself (Car::Instance()) and changes nothing in the game.
class RunStatistics : public engine::Component {
public:
    enum class Cause { Obstacle, Traffic, Fall, Other };
    static constexpr int kCauseCount = 4;

    // Pool contents at one moment, split between the road's pools and the others (obstacle
    // groups).
    struct PoolCounts {
        int roadInUse = 0;
        int roadAvailable = 0;
        int objectsInUse = 0;
        int objectsAvailable = 0;
    };
    // What the world held a few seconds into a run.
    struct Sample {
        std::int64_t objectsAlive = 0;
        int objectsPlaced = 0;
        PoolCounts pools;
    };
    // Samples kept; later run starts overwrite the last one, so a very long session still
    // allocates nothing after the first frame.
    static constexpr int kMaxSamples = 512;

    // Seconds into each run at which the world is sampled.
    float sampleDelay = 5.0f;

    int Deaths(Cause cause) const { return deaths_[static_cast<int>(cause)]; }
    int TotalDeaths() const;
    int CrownsCollected() const { return crowns_; }
    int Jumps() const { return jumps_; }
    int RunsStarted() const { return runs_; }
    // Oncoming cars woken since this component woke, and those that left at their wake-up
    // for want of road ahead.
    int TrafficWoken() const;
    int TrafficLeftWithoutRoad() const;
    const std::vector<Sample>& Samples() const { return samples_; }

    // The pools in the loaded scenes right now.
    PoolCounts CountPools();
    // Placed objects (rocks, trees, ramps, crates, crowns, traffic) active on the road now.
    int CountPlacedObjects();

    // The contact the car just had; public so tests can drive it without physics.
    void HeardContact(engine::Component& other);

    void Awake() override;
    void Update() override;

private:
    void Attach(Car& car);
    void CarDied();
    static bool IsTraffic(const engine::GameObject& object);

    engine::Handle<Car> car_;
    std::array<int, kCauseCount> deaths_{};
    int crowns_ = 0;
    int jumps_ = 0;
    int runs_ = 0;
    int trafficWokenBefore_ = 0;
    int trafficLeftBefore_ = 0;
    bool wasRunning_ = false;
    double sampleAt_ = -1.0;  // game time of this run's sample; negative once taken
    // A sample is taken over two frames, one search among every object each, so that neither
    // frame carries both: the pools on the first, the placed objects on the second.
    bool samplePending_ = false;
    // The last lethal-looking contact and when it came (game time); a death whose crash time
    // matches it is put down to it.
    Cause lastHit_ = Cause::Other;
    double lastHitTime_ = -1.0;
    std::vector<Sample> samples_;
    std::vector<PoolingSystem*> pools_;
    std::vector<GObject*> placed_;
};
