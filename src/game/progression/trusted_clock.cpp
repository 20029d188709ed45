/*
 * Answers the current time from one of two anchors, a network answer or the offline record, each
 * carried forward by the device's boot count. StartAttempt runs a query on its own thread, the
 * thread publishes into the shared channel, and Collect moves the result into the clock's own
 * fields when Update or a time getter runs. Those fields have no lock, so the methods belong on
 * the main thread; only the channel is guarded.
 */
#include "game/progression/trusted_clock.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "game/progression/offline_clock.h"
#include "platform/core/device_time.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/serialize/asset_database.h"

namespace {
std::int64_t BootMs() {
    return engine::DeviceTime().BootMilliseconds();
}
}  // namespace

void TrustedClock::Reflect(engine::TypeBuilder<TrustedClock>& t) {
    t.Name("TrustedClock").Base<engine::Component>();
}

TrustedClock& TrustedClock::Instance() {
    if (TrustedClock* clock = instance_.Peek())
        return *clock;
    engine::GameObject& object = engine::GameObject::Create("TrustedClock");
    engine::Engine::Current().DontDestroyOnLoad(object);
    TrustedClock& clock = object.AddComponent<TrustedClock>();
    // Awake may wait for the next frame; the clock answers from its first use.
    if (!instance_.Peek())
        clock.Awake();
    return clock;
}

void TrustedClock::Configure(std::optional<TrustedClockConfig> config) {
    configured_ = std::move(config);
}

bool TrustedClock::NetworkChecking() {
    TrustedClock* clock = instance_.Peek();
    if (!clock)
        return false;
    std::lock_guard lock(clock->channel_->mutex);
    return clock->channel_->checking;
}

void TrustedClock::Awake() {
    // Instance may already have run Awake by hand, so a later call from the engine finds this
    // clock in the slot and must not start a second session.
    if (instance_.Peek() == this)
        return;
    if (instance_.Peek()) {
        engine::Log::Warning("TrustedClock: a second clock was made; the first one stays in use");
        return;
    }
    instance_.Set(this);
    if (configured_) {
        config_ = *configured_;
    } else if (engine::AssetDatabase* assets = engine::AssetDatabase::Current()) {
        const engine::AssetRef<TrustedClockConfig> asset =
            assets->Load<TrustedClockConfig>("tuning/clock");
        if (asset.Get())
            config_ = *asset;
    }
    SessionStart();
}

void TrustedClock::Update() {
    Collect();
    JoinFinished(false);
    // Once trusted, no further attempt starts here; the next measurement comes with a session
    // start or an explicit request. A nextAttemptBootMs_ of 0 lets an attempt start at once.
    if (trusted_ || NetworkChecking() || BootMs() < nextAttemptBootMs_)
        return;
    UpdateNetworkTimeOffset();
}

void TrustedClock::OnApplicationPause(bool paused) {
    if (paused)
        SessionEnd();
    else
        SessionStart();
}

void TrustedClock::OnApplicationQuit() {
    SessionEnd();
    StopQuery();
}

TrustedClock::~TrustedClock() {
    // Destroying a std::thread that is still joinable ends the process, so remaining attempts are
    // joined or detached first. After an earlier StopQuery the list is empty and nothing is left
    // to do.
    if (!attempts_list_.empty())
        StopQuery();
}

void TrustedClock::OnDestroy() {
    StopQuery();
    if (instance_.Peek() == this)
        instance_.Clear();
}

void TrustedClock::SessionStart() {
    sessionEnded_ = false;
    OfflineClock::OnSessionStart();
    timeOffset_ = OfflineClock::Offset();
    AnchorOffline();
    // A resumed game measures again at once.
    consecutiveFailures_ = 0;
    nextAttemptBootMs_ = 0;
    UpdateNetworkTimeOffset();
}

void TrustedClock::SessionEnd() {
    // A pause followed by a quit reaches this twice; only the first call records the end, until
    // SessionStart clears the flag.
    if (sessionEnded_)
        return;
    sessionEnded_ = true;
    OfflineClock::OnSessionEnd();
}

void TrustedClock::UpdateTimeOffset() {
    timeOffset_ = OfflineClock::Offset();
    AnchorOffline();
}

void TrustedClock::AnchorOffline() {
    const engine::DeviceTimeSource& device = engine::DeviceTime();
    offlineAnchorBootMs_ = device.BootMilliseconds();
    // The offset is in seconds, the anchor in milliseconds. With the device at 1,000,000 ms and an
    // offset of 120 s the anchor is 880,000; 5,000 boot milliseconds later UtcNow gives 885,000.
    offlineAnchorUtcMs_ = device.UtcMilliseconds() - timeOffset_ * 1000;
}

void TrustedClock::UpdateNetworkTimeOffset() {
    if (!config_.ntpServer.empty())
        StartAttempt(Source::Ntp);
    else if (!config_.dateUrl.empty())
        StartAttempt(Source::Date);
}

void TrustedClock::StartAttempt(Source kind) {
    JoinFinished(false);
    // Older attempts are only asked to stop, not waited for, so the main thread does not block;
    // the generation raised below keeps their results out.
    for (Attempt& a : attempts_list_)
        a.stop.request_stop();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(channel_->mutex);
        generation = ++channel_->generation;
        channel_->checking = true;
        channel_->ready = false;
        channel_->news.store(false, std::memory_order_relaxed);
    }
    Attempt attempt;
    attempt.done = std::make_shared<std::atomic<bool>>(false);
    // The thread captures the channel, the flag and a copy of the configuration, never this, so it
    // can outlive the clock once detached.
    attempt.thread = std::thread([channel = channel_, config = config_, kind, generation,
                                  stop = attempt.stop.get_token(), done = attempt.done] {
        NetworkTimeResult result =
            kind == Source::Date ? QueryDate(config, stop) : QueryNtp(config, stop);
        {
            std::lock_guard lock(channel->mutex);
            // Stale once a newer attempt began or a stop came: never published.
            if (generation == channel->generation && !stop.stop_requested()) {
                channel->result = std::move(result);
                channel->ready = true;
                channel->checking = false;
                channel->news.store(true, std::memory_order_release);
            }
            // Set under the lock, also for stale attempts, so that JoinFinished cannot miss the
            // wake-up between testing the flag and going to sleep.
            done->store(true, std::memory_order_release);
        }
        channel->finished.notify_all();
    });
    attempts_list_.push_back(std::move(attempt));
    ++attempts_;
}

void TrustedClock::Collect() {
    if (!channel_->news.load(std::memory_order_acquire))
        return;
    NetworkTimeResult result;
    {
        std::lock_guard lock(channel_->mutex);
        channel_->news.store(false, std::memory_order_relaxed);
        if (!channel_->ready)
            return;
        channel_->ready = false;
        result = std::move(channel_->result);
    }
    if (result.valid) {
        trusted_ = true;
        trustedSource_ = result.source;
        // UtcNow adds the boot time passed since networkBootMs_, so the delay between the answer
        // and this call does not shift the clock.
        networkUtcMs_ = result.networkUtcMs;
        networkBootMs_ = result.bootMsAtAnswer;
        // Whole seconds, truncated toward zero.
        ntpTimeOffset_ = (result.deviceUtcMsAtAnswer - result.networkUtcMs) / 1000;
        consecutiveFailures_ = 0;
        nextAttemptBootMs_ = 0;
        engine::Log::Info("TrustedClock: {0} time offset {1} s", ::SourceName(result.source),
                          ntpTimeOffset_);
        return;
    }
    // A failed attempt clears trust; the next waits 1 s, doubling to 60 s.
    trusted_ = false;
    trustedSource_ = Source::None;
    ++consecutiveFailures_;
    // The cap of 6 bounds the shift however long the failures last. The third failure in a row
    // gives 2 doublings, 4 s; the seventh gives 64 s, cut to 60 s.
    const int doublings = std::min(consecutiveFailures_ - 1, 6);
    const std::int64_t delay = std::min(kLongestRetryMs, kFirstRetryMs << doublings);
    nextAttemptBootMs_ = BootMs() + delay;
    engine::Log::Warning("TrustedClock: {0} time failed ({1}); next try in {2} s",
                         ::SourceName(result.source), result.error, delay / 1000);
}

void TrustedClock::JoinFinished(bool waitBounded) {
    if (attempts_list_.empty())
        return;
    if (waitBounded) {
        std::unique_lock lock(channel_->mutex);
        // Waiting releases the mutex, which the threads need to set their flags. The bound covers
        // all attempts together, not each one.
        channel_->finished.wait_for(lock, std::chrono::milliseconds(kJoinBoundMs), [this] {
            return std::all_of(attempts_list_.begin(), attempts_list_.end(), [](const Attempt& a) {
                return a.done->load(std::memory_order_acquire);
            });
        });
    }
    for (auto it = attempts_list_.begin(); it != attempts_list_.end();) {
        if (it->done->load(std::memory_order_acquire)) {
            it->thread.join();
            it = attempts_list_.erase(it);
        } else if (waitBounded) {
            engine::Log::Warning(
                "TrustedClock: a network attempt did not stop within {0} ms; "
                "it ends by itself",
                kJoinBoundMs);
            it->thread.detach();
            it = attempts_list_.erase(it);
        } else {
            ++it;
        }
    }
}

void TrustedClock::StopQuery() {
    {
        std::lock_guard lock(channel_->mutex);
        // Raising the generation makes an answer still on its way stale, even from a thread that
        // outlasts the bounded wait below.
        ++channel_->generation;
        channel_->checking = false;
        channel_->ready = false;
        channel_->news.store(false, std::memory_order_relaxed);
    }
    for (Attempt& a : attempts_list_)
        a.stop.request_stop();
    JoinFinished(true);
}

bool TrustedClock::ServerTimeValid() {
    Collect();
    return trusted_;
}

std::int64_t TrustedClock::UtcNow() {
    Collect();
    const std::int64_t boot = BootMs();
    return trusted_ ? networkUtcMs_ + (boot - networkBootMs_)
                    : offlineAnchorUtcMs_ + (boot - offlineAnchorBootMs_);
}

std::int64_t TrustedClock::Now() {
    return UtcNow() + engine::DeviceTime().LocalOffsetSeconds() * 1000;
}

std::optional<std::int64_t> TrustedClock::NtpTimeOffset() {
    Collect();
    if (!trusted_)
        return std::nullopt;
    return ntpTimeOffset_;
}

const char* TrustedClock::SourceName() {
    Collect();
    return trusted_ ? ::SourceName(trustedSource_) : "offline";
}

void TrustedClock::SyncOfflineTime() {
    // Without a network answer UtcNow would itself be the offline time, and the comparison below
    // would prove nothing.
    if (!ServerTimeValid() || OfflineClock::LastOffset() == 0)
        return;
    // The device clock agrees with network time (within 3 s): the offline record restarts.
    if (std::llabs(UtcNow() - engine::DeviceTime().UtcMilliseconds()) > 3000)
        return;
    OfflineClock::Sync();
    UpdateTimeOffset();
}

engine::Routine TrustedClock::CheckServerTimeKestrune() {
    // Trust is dropped first, so until the answer arrives, or if it fails, the clock runs on the
    // offline anchor.
    trusted_ = false;
    trustedSource_ = Source::None;
    if (config_.dateUrl.empty()) {
        engine::Log::Warning("TrustedClock: no date address is configured");
        co_return;
    }
    StartAttempt(Source::Date);
    // StopQuery also clears the checking flag, so the wait ends then too and Collect finds nothing
    // to take.
    co_await engine::WaitWhile{[] { return NetworkChecking(); }};
    Collect();
}
