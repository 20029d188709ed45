// The trusted clock against a loopback NTP server and a loopback HTTPS server: answers, refused
// replies, clock moves while running, back-off, stale attempts, the date check and quitting.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_device_time.h"
#include "game/progression/offline_clock.h"
#include "game/progression/trusted_clock.h"
#include "loopback_servers.h"
#include "platform/core/game_object.h"
#include "platform/store/save_store.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using clock_testing::FakeDeviceTime;
using net_testing::NtpReplyFields;
using Steady = std::chrono::steady_clock;
// Drives the trusted clock with a fake device time, loopback servers and real waits. Make installs
// a configuration and fetches the clock, Settle runs frames until the pending attempt has
// finished, and the test then reads the trust, source and time the clock reports. The fake UTC and
// boot counts stand still unless a test moves them, so exact milliseconds can be expected however
// long the network took; real sleeps just let servers and attempts run. kDay is in seconds, while
// the UTC and boot counts are in milliseconds.
constexpr std::int64_t kDay = FakeDeviceTime::kDay;
// The server's idea of now: three days behind the device clock.
constexpr std::int64_t kServerMs = FakeDeviceTime::kStartUtcMs - 3 * kDay * 1000 + 250;

class TrustedClockTest : public testing_support::EngineFixture {
protected:
    // Each test starts with an empty store and no offline record, so the offline clock gives the
    // plain device time until a test builds up an offset.
    void SetUp() override {
        engine::SaveStore().DeleteAll();
        OfflineClock::Reset();
        AnswerWith({kServerMs, 0, 4, 2, 48, false});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        TrustedClock::Configure(std::nullopt);
    }

    void AnswerWith(NtpReplyFields fields) {
        // The fields are captured by value because the lambda runs on later requests, after this
        // call has returned. They stand for server time, leap, mode, stratum, length in bytes and
        // a zero-time flag.
        ntp.SetReply([fields] { return net_testing::MakeNtpReply(fields); });
    }
    TrustedClock& Make(std::string ntpServer, std::string dateUrl = {}, int timeoutMs = 3000) {
        TrustedClockConfig config;
        config.ntpServer = std::move(ntpServer);
        config.dateUrl = std::move(dateUrl);
        config.timeoutMs = timeoutMs;
        config.caFile = net_testing::CertPath("test_ca.pem");
        // The configuration must be in place before Instance, because the first attempt is already
        // running when Make returns if an NTP server is given.
        TrustedClock::Configure(config);
        return TrustedClock::Instance();
    }
    // Frames until no attempt runs (or 10 s of real time).
    void Settle(TrustedClock& clock) {
        const auto deadline = Steady::now() + std::chrono::seconds(10);
        // At least one frame runs before the check, so a date attempt that only a frame starts is
        // also waited for. On the deadline it returns without failing, and the caller's assertions
        // have to notice.
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frames(1);
        } while (TrustedClock::NetworkChecking() && Steady::now() < deadline);
        clock.ServerTimeValid();
    }

    FakeDeviceTime time;
    net_testing::LoopbackNtpServer ntp;
};

TEST_F(TrustedClockTest, WithoutAServerNothingIsSentAndTheOfflineClockAnswers) {
    TrustedClock& clock = Make("");
    Frames(5);
    EXPECT_EQ(clock.Attempts(), 0);
    EXPECT_EQ(ntp.Requests(), 0);
    EXPECT_FALSE(clock.ServerTimeValid());
    EXPECT_STREQ(clock.SourceName(), "offline");
    EXPECT_EQ(clock.UtcNow(), time.utcMs.load());
}

TEST_F(TrustedClockTest, AnNtpAnswerIsTrustedAndRunsOnByTheBootCountAlone) {
    TrustedClock& clock = Make(ntp.Address());
    Settle(clock);
    ASSERT_TRUE(clock.ServerTimeValid());
    EXPECT_STREQ(clock.SourceName(), "ntp");
    EXPECT_EQ(clock.UtcNow(), kServerMs);
    // The device is ahead by 259,200,000 - 250 = 259,199,750 ms, which is 259,199 whole seconds,
    // one less than three days.
    EXPECT_EQ(clock.NtpTimeOffset(), 3 * kDay - 1)
        << "device minus network, 259,199.75 s truncated toward zero";
    EXPECT_EQ(clock.Now(), kServerMs + 3600 * 1000) << "local time adds the zone";

    // The player moves the device clock while the game runs: trusted time does not follow.
    for (const std::int64_t move : {2 * kDay, -4 * kDay, 7 * kDay}) {
        // The moves add up, leaving the device 2 days ahead, then 2 behind, then 5 ahead of where
        // it began; the boot count is untouched by them.
        time.MoveDeviceClock(move);
        EXPECT_EQ(clock.UtcNow(), kServerMs) << move;
    }
    time.Pass(3600);
    EXPECT_EQ(clock.UtcNow(), kServerMs + 3600 * 1000);
    EXPECT_EQ(ntp.Requests(), 1) << "no new attempt while trusted";
}

struct RefusedCase {
    const char* name;
    NtpReplyFields reply;
};

class RefusedReplies : public TrustedClockTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedReplies, LeaveTheClockUntrusted) {
    AnswerWith(GetParam().reply);
    TrustedClock& clock = Make(ntp.Address());
    Settle(clock);
    // One request shows that the server was reached, so the failure comes from the reply. No retry
    // can follow here, as its wait is counted in boot time, which stands still.
    EXPECT_EQ(ntp.Requests(), 1);
    EXPECT_FALSE(clock.ServerTimeValid());
    EXPECT_EQ(clock.Failures(), 1);
    EXPECT_EQ(clock.UtcNow(), time.utcMs.load()) << "the offline clock answers";
}

// The good reply is {kServerMs, 0, 4, 2, 48, false}; each case spoils one field of it, so a
// refusal can be put down to that field alone.
INSTANTIATE_TEST_SUITE_P(Replies, RefusedReplies,
                         testing::Values(RefusedCase{"Short", {kServerMs, 0, 4, 2, 40, false}},
                                         RefusedCase{"ClientMode", {kServerMs, 0, 3, 2, 48, false}},
                                         RefusedCase{"Stratum0", {kServerMs, 0, 4, 0, 48, false}},
                                         RefusedCase{"Stratum16", {kServerMs, 0, 4, 16, 48, false}},
                                         RefusedCase{"Leap3", {kServerMs, 3, 4, 2, 48, false}},
                                         RefusedCase{"ZeroTime", {kServerMs, 0, 4, 2, 48, true}}),
                         testing_support::CaseName());

TEST_F(TrustedClockTest, AFailedReMeasureOnResumeClearsTrust) {
    TrustedClock& clock = Make(ntp.Address());
    Settle(clock);
    ASSERT_TRUE(clock.ServerTimeValid());
    // The next reply carries leap 3 and is refused. The swap has to come before the resume, which
    // sends the second request. Trust must go even though the first offset was good.
    AnswerWith({kServerMs, 3, 4, 2, 48, false});
    clock.OnApplicationPause(true);
    time.Pass(600);
    clock.OnApplicationPause(false);
    Settle(clock);
    EXPECT_EQ(ntp.Requests(), 2) << "resuming measures again";
    EXPECT_FALSE(clock.ServerTimeValid());
}

TEST_F(TrustedClockTest, RetriesWaitOneSecondDoublingToAMinute) {
    std::uint16_t closedPort = 0;
    {
        net_testing::LoopbackNtpServer gone;
        closedPort = gone.Port();
    }
    TrustedClock& clock = Make("127.0.0.1:" + std::to_string(closedPort), {}, 500);
    // In seconds after failure 1, 2, 3 and so on: the sixth wait is 32, and the seventh would be
    // 64 but is held at 60.
    const std::int64_t expected[] = {1, 2, 4, 8, 16, 32, 60, 60, 60};
    for (int i = 0; const std::int64_t wait : expected) {
        Settle(clock);
        ++i;
        ASSERT_EQ(clock.Attempts(), i);
        ASSERT_EQ(clock.Failures(), i);
        const std::int64_t failedAt = time.bootMs.load();
        EXPECT_EQ(clock.NextAttemptBootMs() - failedAt, wait * 1000) << "after failure " << i;
        // Boot time is set by hand to either side of the due moment: one millisecond before it
        // three frames start nothing, and exactly on it one frame starts attempt i + 1, which the
        // next round's Settle waits for.
        time.bootMs = clock.NextAttemptBootMs() - 1;
        Frames(3);
        EXPECT_EQ(clock.Attempts(), i) << "not a millisecond early";
        time.bootMs = clock.NextAttemptBootMs();
        Frames(1);
        EXPECT_EQ(clock.Attempts(), i + 1);
    }
}

TEST_F(TrustedClockTest, AnAttemptOvertakenByANewerOneNeverPublishes) {
    // The first request is answered late with one time, later ones at once with another.
    const std::int64_t firstMs = kServerMs - 777'000;
    std::atomic<int> served{0};
    ntp.SetReply([&] {
        return net_testing::MakeNtpReply({served++ == 0 ? firstMs : kServerMs, 0, 4, 2, 48, false});
    });
    ntp.SetDelayMs(300);
    testing_support::LogCapture log;
    TrustedClock& clock = Make(ntp.Address());
    // Wait until the first request reached the server, then start anew.
    const auto deadline = Steady::now() + std::chrono::seconds(5);
    while (ntp.Requests() == 0 && Steady::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ntp.SetDelayMs(0);
    clock.UpdateNetworkTimeOffset();
    Settle(clock);
    // Outlasts the 300 ms delay, so the frames after it would publish the old answer if it were
    // still accepted. UtcNow would then be 777 s too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Frames(2);
    ASSERT_TRUE(clock.ServerTimeValid());
    EXPECT_EQ(clock.UtcNow(), kServerMs) << "only the newest attempt's answer counts";
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 0)
        << "the stopped attempt's failure is never published either";
    EXPECT_EQ(clock.Failures(), 0);
}

TEST_F(TrustedClockTest, QuittingStopsAWaitingAttemptWithinItsBoundAndItNeverPublishes) {
    // 1.5 s is longer than the one second allowed below, so quitting can pass neither by waiting
    // for the answer nor by waiting for the time-out.
    ntp.SetDelayMs(1500);
    TrustedClock& clock = Make(ntp.Address(), {}, 30'000);
    ASSERT_TRUE(TrustedClock::NetworkChecking());
    const auto start = Steady::now();
    clock.OnApplicationQuit();
    const double took = std::chrono::duration<double>(Steady::now() - start).count();
    EXPECT_LT(took, 1.0) << "joined within its bound, not after the 30 s time-out";
    EXPECT_FALSE(TrustedClock::NetworkChecking());
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    Frames(2);
    EXPECT_FALSE(clock.ServerTimeValid());
    EXPECT_TRUE(engine::SaveStore().HasKey(OfflineClock::OFFSET_KEY)) << "the session ended";
}

TEST_F(TrustedClockTest, TheEngineEndingMidAttemptIsSafe) {
    // Keeps the attempt open when the body ends. There is no closing expectation: a crash or a
    // sanitizer report is how this test fails.
    ntp.SetDelayMs(200);
    Make(ntp.Address());
    ASSERT_TRUE(TrustedClock::NetworkChecking());
    // TearDown destroys the engine while the answer is on its way (run under the sanitizers).
}

TEST_F(TrustedClockTest, OfflineTimeIgnoresMovesWhileRunningAndTheRecordCatchesThem) {
    TrustedClock& clock = Make("");
    const std::int64_t start = clock.UtcNow();
    time.MoveDeviceClock(2 * kDay);
    time.Pass(60);
    EXPECT_EQ(clock.UtcNow(), start + 60'000);
    clock.OnApplicationPause(true);  // the session ends and the record takes the move
    time.Pass(60);
    clock.OnApplicationPause(false);
    // Device UTC now reads start plus two days and 120 s; taking off the recorded two days leaves
    // start + 120,000 ms.
    EXPECT_EQ(clock.TimeOffset(), 2 * kDay);
    EXPECT_EQ(clock.UtcNow(), start + 120'000);
}

TEST_F(TrustedClockTest, TheOfflineRecordRestartsOnlyWhenTheDeviceAgreesWithNetworkTime) {
    // 10 s apart is a disagreement, -3 s lies on the edge and still agrees, and 2.5 s is within
    // it. Only agreement clears the 500 s offset.
    for (const std::int64_t serverAheadMs : {10'000, -3'000, 2'500}) {
        OfflineClock::Reset();
        engine::SaveStore().DeleteAll();
        // An earlier session left the device clock 500 s ahead; it has since been set right.
        OfflineClock::OnSessionStart();
        time.MoveDeviceClock(500);
        OfflineClock::OnSessionEnd();
        time.MoveDeviceClock(-500);
        time.Pass(60);
        const std::int64_t serverMs = time.utcMs.load() + serverAheadMs;
        AnswerWith({serverMs, 0, 4, 2, 48, false});
        TrustedClock& clock = Make(ntp.Address());
        Settle(clock);
        ASSERT_TRUE(clock.ServerTimeValid());
        ASSERT_EQ(OfflineClock::LastOffset(), 500);
        // Ten minutes after the answer: now is compared with now, not with the answer's time.
        time.Pass(600);
        // Measured against the answer's own time, the device would seem about 600 s off and no
        // case would agree.
        clock.SyncOfflineTime();
        const bool agrees = serverAheadMs >= -3000 && serverAheadMs <= 3000;
        EXPECT_EQ(OfflineClock::LastOffset(), agrees ? 0 : 500) << serverAheadMs;
        EXPECT_EQ(clock.UtcNow(), serverMs + 600'000) << "trusted time stays the network's";
        // The clock goes with its object, so that the next round's Instance makes a new one and
        // measures against the new reply.
        engine.DestroyImmediate(clock.gameObject());
    }
}

class DateCheck : public TrustedClockTest {
protected:
    // The header gives a time five days behind the device, at a whole second.
    static constexpr std::int64_t kHeaderMs = FakeDeviceTime::kStartUtcMs - 5 * kDay * 1000;
    std::unique_ptr<net_testing::LoopbackHttpsServer> Serve(const char* cert) {
        return std::make_unique<net_testing::LoopbackHttpsServer>(
            net_testing::CertPath(std::string(cert) + ".pem"),
            net_testing::CertPath(std::string(cert) + ".key"),
            net_testing::HttpAnswer(net_testing::ImfFixdate(kHeaderMs)));
    }
    // Starts the date check directly instead of leaving it to the frames, so it can also be run on
    // a clock that has an NTP server.
    void RunCheck(TrustedClock& clock) {
        clock.StartRoutine(clock.CheckServerTimeKestrune());
        Settle(clock);
    }
};

TEST_F(DateCheck, TheDateHeaderGivesTrustedUtc) {
    auto server = Serve("localhost");
    TrustedClock& clock = Make("", server->Url());
    RunCheck(clock);
    ASSERT_TRUE(clock.ServerTimeValid());
    EXPECT_STREQ(clock.SourceName(), "date");
    EXPECT_EQ(clock.UtcNow(), kHeaderMs) << "device UTC against the header's UTC";
    EXPECT_EQ(clock.NtpTimeOffset(), 5 * kDay);
}

TEST_F(DateCheck, WithoutAnNtpServerEveryFrameTriesTheDateAddress) {
    auto server = Serve("localhost");
    TrustedClock& clock = Make("", server->Url());
    Settle(clock);
    ASSERT_TRUE(clock.ServerTimeValid());
    EXPECT_STREQ(clock.SourceName(), "date");
    EXPECT_EQ(ntp.Requests(), 0);
}

TEST_F(DateCheck, ABadCertificateClearsTheTrustItReplaced) {
    auto server = Serve("untrusted");
    TrustedClock& clock = Make(ntp.Address(), server->Url());
    Settle(clock);
    ASSERT_TRUE(clock.ServerTimeValid()) << "trusted by NTP first";
    RunCheck(clock);
    // No completed handshake means the certificate was turned down before an answer could be read,
    // and the failed check takes away the NTP trust too.
    EXPECT_EQ(server->Handshakes(), 0);
    EXPECT_FALSE(clock.ServerTimeValid());
}

TEST_F(DateCheck, AnAnswerWithoutADateLeavesTheClockUntrusted) {
    net_testing::LoopbackHttpsServer server(net_testing::CertPath("localhost.pem"),
                                            net_testing::CertPath("localhost.key"),
                                            net_testing::HttpAnswer(""));
    TrustedClock& clock = Make("", server.Url());
    RunCheck(clock);
    // A completed handshake rules out the certificate as the cause; what fails is the missing
    // date.
    EXPECT_GE(server.Handshakes(), 1);
    EXPECT_FALSE(clock.ServerTimeValid());
}

}  // namespace
