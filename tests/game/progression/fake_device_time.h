#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/core/device_time.h"

namespace clock_testing {

// Device clocks a test sets by hand, installed while alive. Safe to read from the query thread.
class FakeDeviceTime final : public engine::DeviceTimeSource {
public:
    static constexpr std::int64_t kStartUtcMs = 1'767'225'600'000;  // 2026-01-01 00:00:00 UTC
    static constexpr std::int64_t kDay = 86'400;

    FakeDeviceTime() { engine::InstallDeviceTime(this); }
    ~FakeDeviceTime() override { engine::InstallDeviceTime(nullptr); }
    FakeDeviceTime(const FakeDeviceTime&) = delete;
    FakeDeviceTime& operator=(const FakeDeviceTime&) = delete;

    std::int64_t UtcMilliseconds() const override { return utcMs.load(); }
    std::int64_t LocalOffsetSeconds() const override { return localOffset.load(); }
    std::int64_t BootMilliseconds() const override { return bootMs.load(); }
    std::string BootId() const override {
        std::lock_guard lock(mutex_);
        return bootId_;
    }

    // Real time passes: both clocks move on.
    void Pass(std::int64_t seconds) {
        utcMs += seconds * 1000;
        bootMs += seconds * 1000;
    }
    // The player sets the device clock.
    void MoveDeviceClock(std::int64_t seconds) { utcMs += seconds * 1000; }
    // The device restarts `seconds` of true time later and has been up `upSeconds` since.
    void Reboot(std::int64_t seconds, std::int64_t upSeconds, std::string newId) {
        utcMs += seconds * 1000;
        bootMs = upSeconds * 1000;
        std::lock_guard lock(mutex_);
        bootId_ = std::move(newId);
    }
    void SetBootId(std::string id) {
        std::lock_guard lock(mutex_);
        bootId_ = std::move(id);
    }

    std::atomic<std::int64_t> utcMs{kStartUtcMs};
    std::atomic<std::int64_t> bootMs{5'000'000};
    std::atomic<std::int64_t> localOffset{3600};

private:
    mutable std::mutex mutex_;
    std::string bootId_ = "boot-1";
};

}  // namespace clock_testing
