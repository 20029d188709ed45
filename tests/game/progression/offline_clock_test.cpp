// The offline clock's record across sessions: clock moves while closed, restarts, damaged values.

#include <gtest/gtest.h>

#include <string>

#include "fake_device_time.h"
#include "game/progression/offline_clock.h"
#include "platform/store/save_store.h"
#include "support/case_name.h"

namespace {

using clock_testing::FakeDeviceTime;
// Shared with the fake clock so that moves and expected offsets use the same day.
constexpr std::int64_t kDay = FakeDeviceTime::kDay;

// Gives each test an empty store, a reset OfflineClock and a fake device clock. OfflineClock is
// static, so without the reset its state would leak from one test to the next. The time member is
// constructed before SetUp runs, so the fake is already installed when the clock is reset.
class OfflineClockTest : public testing::Test {
protected:
    void SetUp() override {
        engine::SaveStore().DeleteAll();
        OfflineClock::Reset();
    }
    // True time in whole seconds, as the device would show it unmoved.
    std::int64_t TrueSeconds() const { return (time.utcMs.load() - moved_ * 1000) / 1000; }
    // Tests move the device clock through here and not directly on `time`, because moved_ is what
    // lets TrueSeconds() take the moves out again.
    void Move(std::int64_t seconds) {
        time.MoveDeviceClock(seconds);
        moved_ += seconds;
    }
    FakeDeviceTime time;
    std::int64_t moved_ = 0;
};

// With an empty store there is no earlier session to compare with, and that must not be mistaken
// for a restart.
TEST_F(OfflineClockTest, AFirstStartHasNoOffsetAndIsNotARestart) {
    OfflineClock::OnSessionStart();
    EXPECT_EQ(OfflineClock::Offset(), 0);
    EXPECT_FALSE(OfflineClock::UsingDeviceTime());
}

// One way the device can be treated between two sessions, and the offset the next start should
// arrive at. bootCountGrows has an effect only when reboot is set.
struct ClosedCase {
    const char* name;
    std::int64_t moveWhileClosed;  // seconds the player moves the device clock
    bool reboot;
    bool bootCountGrows;       // after a restart: up longer than at the last close
    bool recordHasBootId;      // the record was written by a build that stored the boot id
    std::int64_t offsetAfter;  // expected, given 100 s of offset from earlier sessions
    bool usingDeviceTime;
};

class WhileClosed : public OfflineClockTest, public testing::WithParamInterface<ClosedCase> {};

TEST_P(WhileClosed, TheOffsetFollowsTheClockMoveUnlessTheDeviceRestarted) {
    const ClosedCase& c = GetParam();
    // An earlier session left 100 s of offset: the device clock was 100 s ahead.
    Move(100);
    engine::KeyValueStore& store = engine::SaveStore();
    // The record is written by hand, as text in whole seconds, so that a case can leave the boot
    // id out. OnSessionEnd would store it.
    store.SetString(OfflineClock::TIMESTAMP_KEY, std::to_string(time.utcMs.load() / 1000));
    store.SetString(OfflineClock::UPTIME_KEY, std::to_string(time.BootSeconds()));
    store.SetString(OfflineClock::OFFSET_KEY, "100");
    // Without an id, a restart can show only in the uptime: 60 s after the reboot against 5,000 s
    // in the record. In the case where the uptime grows to 12,200 s, the changed id is the only
    // sign.
    if (c.recordHasBootId)
        store.SetString(OfflineClock::BOOT_ID_KEY, "boot-1");

    // Closed for an hour.
    if (c.reboot)
        time.Reboot(3600, c.bootCountGrows ? time.BootSeconds() + 7200 : 60, "boot-2");
    else
        time.Pass(3600);
    // For a day forward, the device clock has now gained 3,600 + 86,400 s while the uptime gained
    // 3,600 s. The difference of 86,400 s is the move, and added to the stored 100 it gives
    // 86,500.
    Move(c.moveWhileClosed);

    OfflineClock::OnSessionStart();
    EXPECT_EQ(OfflineClock::Offset(), c.offsetAfter);
    EXPECT_EQ(OfflineClock::UsingDeviceTime(), c.usingDeviceTime);
    // After a restart the uptime no longer says how long the device was closed, so the day's move
    // goes unnoticed. The stored 100 s are kept, and the sum below would not come out as true
    // time.
    if (!c.reboot) {
        EXPECT_EQ(OfflineClock::Timestamp() - OfflineClock::Offset(), TrueSeconds())
            << "device clock minus the offset is true time";
    }
}

// In the restart cases the clock is also moved by a day, yet 100 is expected: the old offset is
// carried over unchanged and the clock reports that it leans on device time.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhileClosed,
    testing::Values(
        ClosedCase{"Untouched", 0, false, false, true, 100, false},
        ClosedCase{"MovedForwardADay", kDay, false, false, true, 100 + kDay, false},
        ClosedCase{"MovedBackTwoDays", -2 * kDay, false, false, true, 100 - 2 * kDay, false},
        ClosedCase{"MovedForwardWithAnOlderRecordWithoutBootId", kDay, false, false, false,
                   100 + kDay, false},
        ClosedCase{"RestartedCarriesTheOffset", kDay, true, false, true, 100, true},
        ClosedCase{"RestartedAndUpLongerIsStillARestart", kDay, true, true, true, 100, true},
        ClosedCase{"RestartedWithoutBootIdShowsInTheCount", kDay, true, false, false, 100, true}),
    testing_support::CaseName());

// The stored uptime equals the current one here. Only a smaller uptime may count as a restart, so
// a comparison that included equality would fail this test.
TEST_F(OfflineClockTest, ClosedAndOpenedInTheSameSecondIsTheSameBoot) {
    OfflineClock::OnSessionStart();
    Move(500);  // while running; caught at the session end
    OfflineClock::OnSessionEnd();
    OfflineClock::OnSessionStart();  // no time passed at all
    EXPECT_EQ(OfflineClock::Offset(), 500);
    EXPECT_FALSE(OfflineClock::UsingDeviceTime());
}

TEST_F(OfflineClockTest, SessionsAddUpAndSyncStartsTheRecordAfresh) {
    OfflineClock::OnSessionStart();
    // Each round has 600 s open and 60 s closed, which move both clocks and must add nothing. Only
    // the day's move counts, so the offsets are 86,400, then 172,800, then 259,200.
    for (int session = 1; session <= 3; ++session) {
        time.Pass(600);
        Move(kDay);
        OfflineClock::OnSessionEnd();
        time.Pass(60);
        OfflineClock::OnSessionStart();
        EXPECT_EQ(OfflineClock::Offset(), session * kDay);
    }
    OfflineClock::Sync();
    EXPECT_EQ(OfflineClock::LastOffset(), 0);
    EXPECT_EQ(OfflineClock::Offset(), 0);
}

// One stored value to replace, or to delete when text is null, in a record that is otherwise
// sound.
struct StoredCase {
    const char* name;
    const char* key;
    const char* text;  // null: the key is missing
};

class DamagedRecord : public OfflineClockTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(DamagedRecord, AnyBadPartMakesTheWholeRecordAbsent) {
    engine::KeyValueStore& store = engine::SaveStore();
    // A record that would give a large offset if its parts were used one by one.
    store.SetString(OfflineClock::TIMESTAMP_KEY, std::to_string(time.utcMs.load() / 1000 - kDay));
    store.SetString(OfflineClock::UPTIME_KEY, std::to_string(time.BootSeconds() - 10));
    store.SetString(OfflineClock::OFFSET_KEY, "5000");
    store.SetString(OfflineClock::BOOT_ID_KEY, "boot-1");
    if (GetParam().text)
        store.SetString(GetParam().key, GetParam().text);
    else
        store.DeleteKey(GetParam().key);
    OfflineClock::OnSessionStart();
    EXPECT_EQ(OfflineClock::Offset(), 0);
    EXPECT_EQ(OfflineClock::LastOffset(), 0);
}

// A value must be a plain whole number from end to end. The last one would fit in 64 bits and is
// refused for its size alone.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedRecord,
    testing::Values(StoredCase{"TimestampMissing", OfflineClock::TIMESTAMP_KEY, nullptr},
                    StoredCase{"UptimeMissing", OfflineClock::UPTIME_KEY, nullptr},
                    StoredCase{"OffsetMissing", OfflineClock::OFFSET_KEY, nullptr},
                    StoredCase{"TrailingLetters", OfflineClock::OFFSET_KEY, "12abc"},
                    StoredCase{"Empty", OfflineClock::UPTIME_KEY, ""},
                    StoredCase{"Exponent", OfflineClock::TIMESTAMP_KEY, "1e9"},
                    StoredCase{"LeadingSpace", OfflineClock::OFFSET_KEY, " 5"},
                    StoredCase{"Fraction", OfflineClock::UPTIME_KEY, "10.5"},
                    StoredCase{"BeyondInt64", OfflineClock::TIMESTAMP_KEY, "99999999999999999999"},
                    StoredCase{"BeyondTheRecordsRange", OfflineClock::OFFSET_KEY,
                               "-1000000000001"}),
    testing_support::CaseName());

// The move is backwards, so this also shows that a negative offset survives being written as text
// and parsed again.
TEST_F(OfflineClockTest, TheEndOfASessionWritesAReadableRecordWithTheBootId) {
    OfflineClock::OnSessionStart();
    Move(-kDay);
    OfflineClock::OnSessionEnd();
    engine::KeyValueStore& store = engine::SaveStore();
    EXPECT_EQ(OfflineClock::ParseStored(store.GetString(OfflineClock::OFFSET_KEY)), -kDay);
    EXPECT_EQ(OfflineClock::ParseStored(store.GetString(OfflineClock::TIMESTAMP_KEY)),
              time.utcMs.load() / 1000);
    EXPECT_EQ(OfflineClock::ParseStored(store.GetString(OfflineClock::UPTIME_KEY)),
              time.BootSeconds());
    EXPECT_EQ(store.GetString(OfflineClock::BOOT_ID_KEY), "boot-1");
}

}  // namespace
