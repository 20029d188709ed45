#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

// Where the game reads the device's clocks: the wall clock the player can set, the local time
// zone, and a count since boot that nobody can set. Tests install their own to move the device
// clock or restart the device. The trusted clock's query thread reads it too, so every source
// must be safe to read from any thread.
class DeviceTimeSource {
public:
    virtual ~DeviceTimeSource() = default;
    // Device wall clock, milliseconds since 1970-01-01 UTC.
    virtual std::int64_t UtcMilliseconds() const = 0;
    // Local time minus UTC, in seconds, at this moment.
    virtual std::int64_t LocalOffsetSeconds() const = 0;
    // Time since the device booted, sleep included, in milliseconds (CLOCK_BOOTTIME).
    virtual std::int64_t BootMilliseconds() const = 0;
    // An identifier that changes at every boot (the kernel's boot id); empty if unknown.
    virtual std::string BootId() const = 0;

    // Whole seconds since boot, the unit the offline clock stores.
    std::int64_t BootSeconds() const { return BootMilliseconds() / 1000; }
};

// The real clocks of this device.
class SystemDeviceTime final : public DeviceTimeSource {
public:
    std::int64_t UtcMilliseconds() const override;
    std::int64_t LocalOffsetSeconds() const override;
    std::int64_t BootMilliseconds() const override;
    std::string BootId() const override;
};

// Another source with its wall clock moved by a number of seconds once `Activate` is called
// (the --device-clock-shift option); the boot count is never moved.
class ShiftedDeviceTime final : public DeviceTimeSource {
public:
    ShiftedDeviceTime(const DeviceTimeSource& base, std::int64_t shiftSeconds)
        : base_(base), shift_(shiftSeconds) {}
    void Activate(bool active) { active_.store(active, std::memory_order_release); }
    bool Active() const { return active_.load(std::memory_order_acquire); }

    std::int64_t UtcMilliseconds() const override {
        return base_.UtcMilliseconds() + (Active() ? shift_ * 1000 : 0);
    }
    std::int64_t LocalOffsetSeconds() const override { return base_.LocalOffsetSeconds(); }
    std::int64_t BootMilliseconds() const override { return base_.BootMilliseconds(); }
    std::string BootId() const override { return base_.BootId(); }

private:
    const DeviceTimeSource& base_;
    std::int64_t shift_;
    std::atomic<bool> active_{false};
};

// The source the game reads: the installed one, else the system's.
const DeviceTimeSource& DeviceTime();
// Null uninstalls. The caller keeps ownership and uninstalls before destroying it; install
// before any query thread starts.
void InstallDeviceTime(const DeviceTimeSource* source);

}  // namespace engine
