#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "game/progression/network_time_attempt.h"
#include "game/progression/trusted_clock_config.h"
#include "platform/core/component.h"
#include "platform/core/instance.h"
#include "platform/core/routine.h"

// What car progression needs of a clock; the trusted clock, or a test's.
class ITrustedTime {
public:
    virtual ~ITrustedTime() = default;
    virtual bool ServerTimeValid() = 0;
    // UTC now, milliseconds since 1970-01-01.
    virtual std::int64_t UtcNow() = 0;
};

// Time the player cannot move: network time once a server has answered, else the device clock
// corrected by the offline clock's record. Either way the answer runs on from its anchor by the
// device's boot count, so moving the device clock while the game runs changes nothing; the
// offline record catches that move at the session's end.
//
// Created on first use (`Instance`) on an object that survives scene loads. Network attempts run
// on a query thread. Each attempt carries a generation: a newer attempt or a stop makes older ones
// stale, and a stale attempt never publishes. Results are handed over under one lock and picked
// up on the main thread. Failed attempts are retried after 1 s, doubling to 60 s. At quit the
// thread is stopped and joined for at most `kJoinBoundMs`; one still stuck in a name look-up is
// left to end by itself (it holds only its own shared state).
class TrustedClock : public engine::Component, public ITrustedTime {
public:
    using Source = NetworkTimeResult::Source;
    static constexpr int kJoinBoundMs = 300;
    static constexpr std::int64_t kFirstRetryMs = 1000;
    static constexpr std::int64_t kLongestRetryMs = 60'000;

    TrustedClock() = default;
    // A copy (templates) keeps the configuration only: its own channel, no attempts, no answer.
    TrustedClock(const TrustedClock& other) : Component(other), config_(other.config_) {}
    TrustedClock& operator=(const TrustedClock&) = delete;
    // Stops and joins (bounded) whatever is still running, also for a clock never awoken.
    ~TrustedClock() override;

    // The clock, created on first use with the configuration set by `Configure` or, without one,
    // the tuning asset "tuning/clock".
    static TrustedClock& Instance();
    // The clock if it exists, without creating it.
    static TrustedClock* Existing() { return instance_.Peek(); }
    // Replaces the configuration for clocks created from now on (command line, tests).
    static void Configure(std::optional<TrustedClockConfig> config);

    // A network attempt is under way.
    static bool NetworkChecking();

    bool ServerTimeValid() override;
    std::int64_t UtcNow() override;
    // Local time now (UTC moved by the device's time zone), milliseconds.
    std::int64_t Now();

    void SessionStart();
    void SessionEnd();
    void UpdateTimeOffset();
    void UpdateNetworkTimeOffset();
    void SyncOfflineTime();
    // The server-date check: clears the network offset, then asks the configured https address.
    engine::Routine CheckServerTimeKestrune();

    // Device UTC minus network UTC at the last answer, whole seconds; empty without one.
    std::optional<std::int64_t> NtpTimeOffset();
    // The offline offset taken at session start, seconds.
    std::int64_t TimeOffset() const { return timeOffset_; }
    // Where UtcNow comes from: the answer's kind while trusted, else "offline".
    const char* SourceName();
    const TrustedClockConfig& Config() const { return config_; }
    int Attempts() const { return attempts_; }
    int Failures() const { return consecutiveFailures_; }
    // Boot milliseconds before which no new attempt starts.
    std::int64_t NextAttemptBootMs() const { return nextAttemptBootMs_; }
    // Stops every attempt and waits (bounded) for the threads; later answers are stale.
    void StopQuery();

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<TrustedClock>& t);

private:
    // Shared with the query threads.
    struct Channel {
        std::mutex mutex;
        std::condition_variable finished;
        std::uint64_t generation = 0;
        bool checking = false;
        bool ready = false;
        NetworkTimeResult result;
        std::atomic<bool> news{false};
    };
    struct Attempt {
        std::thread thread;
        std::stop_source stop;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void StartAttempt(Source kind);
    // Takes a published result, on the main thread.
    void Collect();
    void AnchorOffline();
    void JoinFinished(bool waitBounded);

    static inline engine::InstanceSlot<TrustedClock> instance_;
    static inline std::optional<TrustedClockConfig> configured_;

    TrustedClockConfig config_;
    std::shared_ptr<Channel> channel_ = std::make_shared<Channel>();
    std::vector<Attempt> attempts_list_;

    std::int64_t timeOffset_ = 0;
    // Offline answer: device UTC at the anchor minus the offset, and the boot count then.
    std::int64_t offlineAnchorUtcMs_ = 0;
    std::int64_t offlineAnchorBootMs_ = 0;
    // Network answer, while trusted.
    bool trusted_ = false;
    Source trustedSource_ = Source::None;
    std::int64_t networkUtcMs_ = 0;
    std::int64_t networkBootMs_ = 0;
    std::int64_t ntpTimeOffset_ = 0;

    int attempts_ = 0;
    int consecutiveFailures_ = 0;
    std::int64_t nextAttemptBootMs_ = 0;
    bool sessionEnded_ = false;
};
