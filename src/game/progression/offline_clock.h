#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How far the device clock was moved while the game was closed: at each session end it records
// the device clock and the count since boot; at the next start, device time elapsed minus boot
// time elapsed is what the player moved the clock by. The accumulated offset (device clock ahead
// of true time, in seconds) lives in the save store.
//
// The boot count is CLOCK_BOOTTIME in whole seconds, and the kernel's boot id tells a restart
// apart from a count that merely did not grow. A static class on the main thread only.
class OfflineClock {
public:
    static constexpr const char* TIMESTAMP_KEY = "UT_timestamp";
    static constexpr const char* UPTIME_KEY = "UT_uptime";
    static constexpr const char* OFFSET_KEY = "UT_offset";
    // The boot the record was written in; without it only the boot count decides.
    static constexpr const char* BOOT_ID_KEY = "UT_boot_id";
    // Stored values beyond this (in seconds, about 31,700 years) are damaged records: reading them
    // as absent keeps every difference far from 64-bit overflow.
    static constexpr std::int64_t kLargestStoredValue = 1'000'000'000'000;

    // Whether the record was written in the boot we run in.
    enum class BootMatch { Unknown, Same, Different };

    // Device clock now, whole seconds since 1970-01-01 UTC.
    static std::int64_t Timestamp();
    // Whole seconds since the device booted.
    static std::int64_t Uptime();
    // The offset now, from the record read at session start.
    static std::int64_t Offset();
    static std::int64_t LastOffset() { return lastOffset; }
    // The last offset computation found the device restarted and carried the offset over.
    static bool UsingDeviceTime() { return usingDeviceTime; }

    // The previous offset plus device time elapsed minus boot time elapsed, unless the device
    // restarted in between (the boot id differs, or without ids the count did not grow): then
    // the stored offset unchanged.
    static std::int64_t calculateOffset(std::int64_t lastCloseSystemTime,
                                        std::int64_t currentLaunchSystemTime,
                                        std::int64_t lastCloseCpuTime,
                                        std::int64_t currentLaunchCpuTime,
                                        std::int64_t historyOffset,
                                        BootMatch boot = BootMatch::Unknown);

    // Reads the record. The three values are one record: if any is absent or not a plain decimal
    // integer within range, all three take their defaults (now, the boot count now, 0).
    static void OnSessionStart();
    // Writes the record with the offset as of now, then flushes the store.
    static void OnSessionEnd();
    // The device clock agrees with network time: the record restarts from zero.
    static void Sync();

    // A stored value as the record reads it: empty unless plain decimal within range.
    static std::optional<std::int64_t> ParseStored(std::string_view text);

    // The record as read at session start.
    static std::int64_t LastTimestamp() { return lastTimestamp; }
    static std::int64_t LastUptime() { return lastUptime; }
    // Forgets everything read (tests start each case fresh).
    static void Reset();

private:
    static BootMatch MatchBoot();

    static inline std::int64_t lastTimestamp = 0;
    static inline std::int64_t lastUptime = 0;
    static inline std::int64_t lastOffset = 0;
    static inline bool usingDeviceTime = false;
    static inline std::string lastBootId;
    static inline std::string currentBootId;
};
