/*
 * Works out how many seconds the device clock was shifted, by comparing elapsed wall time with
 * elapsed boot time across sessions. OnSessionStart loads the last record into static fields,
 * Offset measures from that record to now, and OnSessionEnd stores a new record with the result.
 * Sync replaces the record in memory with one that has no offset. The fields have no lock, so all
 * calls belong on one thread, with OnSessionStart before the first Offset.
 */
#include "game/progression/offline_clock.h"

#include <charconv>

#include "platform/core/device_time.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

std::int64_t OfflineClock::Timestamp() {
    return engine::DeviceTime().UtcMilliseconds() / 1000;
}

std::int64_t OfflineClock::Uptime() {
    return engine::DeviceTime().BootSeconds();
}

// from_chars stops at the first character it cannot use, so "12x" is caught by the end check, and
// a number too big for 64 bits by ec. A leading space or plus sign is refused too.
std::optional<std::int64_t> OfflineClock::ParseStored(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        value > kLargestStoredValue || value < -kLargestStoredValue) {
        return std::nullopt;
    }
    return value;
}

// Example within one boot: closed at device time 1000 and boot count 200, opened at 1500 and 300,
// history 0. The device clock moved 500 s while 100 s passed, so the offset is 400.
std::int64_t OfflineClock::calculateOffset(std::int64_t lastCloseSystemTime,
                                           std::int64_t currentLaunchSystemTime,
                                           std::int64_t lastCloseCpuTime,
                                           std::int64_t currentLaunchCpuTime,
                                           std::int64_t historyOffset, BootMatch boot) {
    const std::int64_t bootElapsed = currentLaunchCpuTime - lastCloseCpuTime;
    // Within one boot a count that stands still (closed and opened in the same second) is
    // still the same boot; without ids only a growing count proves it.
    const bool sameBoot = boot == BootMatch::Same      ? bootElapsed >= 0
                          : boot == BootMatch::Unknown ? bootElapsed > 0
                                                       : false;
    if (sameBoot) {
        usingDeviceTime = false;
        return currentLaunchSystemTime + historyOffset + lastCloseCpuTime - lastCloseSystemTime -
               currentLaunchCpuTime;
    }
    usingDeviceTime = true;
    return lastOffset;
}

// An empty id on either side proves nothing, so the decision falls back to the boot count.
OfflineClock::BootMatch OfflineClock::MatchBoot() {
    if (lastBootId.empty() || currentBootId.empty())
        return BootMatch::Unknown;
    return lastBootId == currentBootId ? BootMatch::Same : BootMatch::Different;
}

std::int64_t OfflineClock::Offset() {
    return calculateOffset(lastTimestamp, Timestamp(), lastUptime, Uptime(), lastOffset,
                           MatchBoot());
}

// The current boot id is fetched first because the fresh-record branch below copies it.
void OfflineClock::OnSessionStart() {
    engine::KeyValueStore& store = engine::SaveStore();
    currentBootId = engine::DeviceTime().BootId();
    auto read = [&store](const char* key) -> std::optional<std::int64_t> {
        if (!store.HasKey(key))
            return std::nullopt;
        std::optional<std::int64_t> value = ParseStored(store.GetString(key));
        if (!value)
            engine::Log::Warning(
                "OfflineClock: stored {0} is not a usable number; the clock "
                "record starts afresh",
                key);
        return value;
    };
    const std::optional<std::int64_t> timestamp = read(TIMESTAMP_KEY);
    const std::optional<std::int64_t> uptime = read(UPTIME_KEY);
    const std::optional<std::int64_t> offset = read(OFFSET_KEY);
    // The boot id is not required: a record without one is still used.
    if (timestamp && uptime && offset) {
        lastTimestamp = *timestamp;
        lastUptime = *uptime;
        lastOffset = *offset;
        lastBootId = store.GetString(BOOT_ID_KEY);
    } else {
        // A part of a record is no record: the defaults make this session's offset 0.
        lastTimestamp = Timestamp();
        lastUptime = Uptime();
        lastOffset = 0;
        lastBootId = currentBootId;
    }
}

void OfflineClock::OnSessionEnd() {
    engine::KeyValueStore& store = engine::SaveStore();
    // The fields read at start stay unchanged, so ending a session twice measures from the same
    // base and does not add a shift twice.
    const std::int64_t offset = Offset();
    store.SetString(TIMESTAMP_KEY, std::to_string(Timestamp()));
    store.SetString(UPTIME_KEY, std::to_string(Uptime()));
    store.SetString(OFFSET_KEY, std::to_string(offset));
    if (currentBootId.empty())
        currentBootId = engine::DeviceTime().BootId();
    store.SetString(BOOT_ID_KEY, currentBootId);
    if (!store.Flush() && !store.Path().empty())
        engine::Log::Error("OfflineClock: the clock record could not be written to {0}",
                           store.Path());
}

// Moves only the record in memory; the store changes at the next OnSessionEnd. Offset then gives
// about 0 (whole-second rounding can make it 1 off) until the device clock is moved again.
void OfflineClock::Sync() {
    lastOffset = 0;
    lastUptime = Uptime();
    lastTimestamp = Timestamp();
    lastBootId = currentBootId.empty() ? engine::DeviceTime().BootId() : currentBootId;
}

void OfflineClock::Reset() {
    lastTimestamp = lastUptime = lastOffset = 0;
    usingDeviceTime = false;
    lastBootId.clear();
    currentBootId.clear();
}
