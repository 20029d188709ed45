/*
 * Polls the car once per Update and listens to its contacts, coins and deaths, building up the
 * figures of a session. Update finds the car, has Attach hook the listeners, counts a run whenever
 * GameStarted turns true and schedules one world sample for it. Contacts and deaths meet only in
 * shared fields: HeardContact leaves the latest obstacle hit and its time there, and CarDied reads
 * them to choose a cause.
 */
#include "game/tools/run_statistics.h"

#include <cmath>

#include "game/road/pooling_system.h"
#include "game/road/road_manager.h"
#include "game/track/gobject.h"
#include "game/track/traffic.h"
#include "game/vehicle/car.h"
#include "game/vehicle/collision_event_forwarding.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace {
// The car raises its death event this long after the crash that caused it.
constexpr double kDeathEventDelay = 1.5;
// Tolerance in seconds when matching a contact to a crash. A death event at 21.5 puts the crash at
// 20.0, so a contact heard at 19.95 explains it and one at 19.8 does not.
constexpr double kSameMoment = 0.1;
constexpr std::size_t kPoolScratch = 16;
constexpr std::size_t kPlacedScratch = 4096;
}  // namespace

// The space reserved for samples_ is also its limit, because Update compares size with capacity
// before adding. The traffic counters are running totals shared by the whole program, so their
// present values are kept as baselines to subtract.
void RunStatistics::Awake() {
    samples_.reserve(kMaxSamples);
    pools_.reserve(kPoolScratch);
    placed_.reserve(kPlacedScratch);
    trafficWokenBefore_ = Traffic::TimesWoken();
    trafficLeftBefore_ = Traffic::TimesLeftWithoutRoad();
}

int RunStatistics::TrafficWoken() const {
    return Traffic::TimesWoken() - trafficWokenBefore_;
}

int RunStatistics::TrafficLeftWithoutRoad() const {
    return Traffic::TimesLeftWithoutRoad() - trafficLeftBefore_;
}

int RunStatistics::CountPlacedObjects() {
    placed_.clear();
    engine::Engine::Current().FindObjectsOfType(placed_);
    const int count = static_cast<int>(placed_.size());
    placed_.clear();
    return count;
}

int RunStatistics::TotalDeaths() const {
    int total = 0;
    for (int d : deaths_)
        total += d;
    return total;
}

// The listeners capture a handle, not a bare pointer, so an event raised after this component is
// gone finds null and does nothing. Update calls this only when car_ is empty; a second call for
// the same car would count its coins and deaths twice.
void RunStatistics::Attach(Car& car) {
    car_ = &car;
    engine::Handle<RunStatistics> self(this);
    if (auto* forwarding =
            car.gameObject().GetComponentInChildren<CollisionEventForwarding>(true)) {
        forwarding->Event_HitTrigger.Add([self](engine::Collider& other) {
            if (RunStatistics* stats = self.Get())
                stats->HeardContact(other);
        });
    }
    car.OnCollectCoin().Add([self] {
        if (RunStatistics* stats = self.Get())
            ++stats->crowns_;
    });
    car.onVehicleDie.Add([self] {
        if (RunStatistics* stats = self.Get())
            stats->CarDied();
    });
}

bool RunStatistics::IsTraffic(const engine::GameObject& object) {
    // Traffic cars carry a component registered as "Traffic" on the collider's object or
    // above it; looked up by name so the tools need not link the track objects.
    for (const engine::Transform* t = &object.transform(); t; t = t->Parent()) {
        for (const auto& component : t->gameObject().Components()) {
            if (component && component->Type().Name() == "Traffic")
                return true;
        }
    }
    return false;
}

void RunStatistics::HeardContact(engine::Component& other) {
    const engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Obstacle")) {
        // A hit taken while invincible is not recorded, so it cannot be blamed for a later death.
        // Whatever contact was stored before it stays as it was.
        Car* car = car_.Get();
        if (car && car->InvinsibilityEnabled())
            return;
        lastHit_ = IsTraffic(object) ? Cause::Traffic : Cause::Obstacle;
        lastHitTime_ = engine::Time::GameTime();
    } else if (object.CompareTag("Jump")) {
        ++jumps_;
    }
}

void RunStatistics::CarDied() {
    const double crash = engine::Time::GameTime() - kDeathEventDelay;
    Car* car = car_.Get();
    Cause cause = Cause::Other;
    // The sign test keeps the "no contact" mark of -1 from matching by chance: a death at game
    // time 0.5 gives a crash time of -1.0, which would otherwise equal it. A matching contact wins
    // over falling.
    if (lastHitTime_ >= 0 && std::abs(lastHitTime_ - crash) < kSameMoment)
        cause = lastHit_;
    else if (car && car->Falling())
        cause = Cause::Fall;
    // The enum value is the array index, so a new cause needs kCauseCount raised with it.
    ++deaths_[static_cast<int>(cause)];
    // Forgetting the contact here lets it explain one death at most.
    lastHitTime_ = -1.0;
}

RunStatistics::PoolCounts RunStatistics::CountPools() {
    PoolCounts counts;
    pools_.clear();
    engine::Engine::Current().FindObjectsOfType(pools_);
    for (PoolingSystem* pool : pools_) {
        // A pool counts as the road's when a RoadManager sits on the same object; parents are not
        // looked at.
        const bool road = pool->gameObject().GetComponent<RoadManager>() != nullptr;
        for (int group = 0; group < pool->GroupCount(); ++group) {
            (road ? counts.roadInUse : counts.objectsInUse) += pool->ActiveCount(group);
            (road ? counts.roadAvailable : counts.objectsAvailable) += pool->InactiveCount(group);
        }
    }
    pools_.clear();
    return counts;
}

void RunStatistics::Update() {
    Car* car = car_.Get();
    if (!car) {
        car = Car::Instance();
        if (!car)
            return;
        Attach(*car);
    }
    const bool running = car->GameStarted();
    const double now = engine::Time::GameTime();
    if (running && !wasRunning_) {
        ++runs_;
        sampleAt_ = now + sampleDelay;
    }
    wasRunning_ = running;
    // Second frame of a sample. It comes before the running check so that a run ending in between
    // still gets its placed objects counted. A run that starts on this very frame loses nothing,
    // since its start was noted above and its sample is due later.
    if (samplePending_) {
        samplePending_ = false;
        if (!samples_.empty())
            samples_.back().objectsPlaced = CountPlacedObjects();
        return;
    }
    // A run that starts at 12 with the default delay is sampled from 17 on. If it ends at 15 no
    // sample is taken, and the next start overwrites the time left in sampleAt_.
    if (!running || sampleAt_ < 0 || now < sampleAt_)
        return;
    sampleAt_ = -1.0;
    Sample sample;
    sample.objectsAlive = static_cast<std::int64_t>(engine::Engine::Current().ObjectCount());
    sample.pools = CountPools();
    if (samples_.size() < samples_.capacity())
        samples_.push_back(sample);
    else if (!samples_.empty())
        samples_.back() = sample;
    samplePending_ = true;
}
