/*
 * Reads the device's clocks through the system's C calls and picks the source that callers of
 * DeviceTime see. An installed source takes precedence over the built-in one, and the choice is a
 * single atomic pointer.
 */
#include "platform/core/device_time.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {
std::atomic<const DeviceTimeSource*> g_installed{nullptr};

std::int64_t Milliseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    // Whole milliseconds, the remainder dropped: 12 s and 345,678,901 ns give 12345.
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}
}  // namespace

std::int64_t SystemDeviceTime::UtcMilliseconds() const {
    return Milliseconds(CLOCK_REALTIME);
}

std::int64_t SystemDeviceTime::LocalOffsetSeconds() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 0;
    return local.tm_gmtoff;
}

std::int64_t SystemDeviceTime::BootMilliseconds() const {
    return Milliseconds(CLOCK_BOOTTIME);
}

std::string SystemDeviceTime::BootId() const {
    std::FILE* file = std::fopen("/proc/sys/kernel/random/boot_id", "r");
    if (!file)
        return {};
    char buffer[64] = {};
    // One byte less than the buffer, which leaves the last one zero.
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    std::string id(buffer, read);
    // Trailing newlines and spaces are trimmed so that they don't become part of the identifier.
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

const DeviceTimeSource& DeviceTime() {
    // Acquire pairs with the release in InstallDeviceTime, so a thread that sees the pointer also
    // sees the source fully built.
    if (const DeviceTimeSource* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static const SystemDeviceTime system;
    return system;
}

void InstallDeviceTime(const DeviceTimeSource* source) {
    g_installed.store(source, std::memory_order_release);
}

}  // namespace engine
