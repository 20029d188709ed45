// The real game, headless, against a fake time server on the loopback interface: a car unlocks
// once the server's time has passed its hours, whatever the device clock says, and never
// without a server.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;
// Seconds in a day, the unit that the server offsets and the report's times are compared in.
constexpr long long kDay = 86'400;

// A fake_time_server process answering with the real time moved by `offsetSeconds`.
class FakeTimeServer {
public:
    // Starts the server as a child process and blocks until it prints its first line, which is
    // read as the port it listens on. Once the constructor returns, a test can pass Address() to
    // the game without polling. If the pipe, the fork or the launch fails, port_ stays 0, so tests
    // check Port() before they rely on the server.
    explicit FakeTimeServer(long long offsetSeconds) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string offset = std::to_string(offsetSeconds);
            execl(FAKE_TIME_SERVER, FAKE_TIME_SERVER, "--offset-s", offset.c_str(), "--seconds",
                  "300", static_cast<char*>(nullptr));
            // Reached only when execl fails. The child is still a copy of the test process here,
            // and _exit ends it without running the test's exit handlers or flushing its buffered
            // output a second time.
            _exit(127);
        }
        // The parent has to drop its own copy of the write end. Otherwise a child that died
        // without printing would never produce end of file, and the fgets below would wait for
        // ever.
        close(out[1]);
        char line[32] = {};
        std::FILE* in = fdopen(out[0], "r");
        if (in && std::fgets(line, sizeof line, in))
            port_ = std::atoi(line);
        if (in)
            std::fclose(in);
    }
    ~FakeTimeServer() {
        // pid_ is -1 when the pipe or the fork failed, and kill(-1, ...) would signal every
        // process the user may signal. The waitpid afterwards reaps the child so no zombie stays
        // behind.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class ClockRun : public testing::Test {
protected:
    // Each test gets a folder named after itself, emptied before the test and not after it. Runs
    // within one test therefore share a save, while different tests never see each other's.
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(DRIFT_TEST_OUTPUT) / (std::string("clock_run_") + test->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // Runs the game to its end in the shell and returns the exit code, or -1 if the shell did not
    // exit normally. report_ is replaced each time, so Clock() and Cars() describe the latest run
    // only.
    int RunGame(const std::string& extra) {
        const fs::path report = folder_ / "report.json";
        // Without this, a game that wrote no report would be judged by the report of the run
        // before it.
        fs::remove(report);
        const std::string command =
            std::string(
                "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=\"${ASAN_OPTIONS:+"
                "$ASAN_OPTIONS:}detect_leaks=0\" '") +
            // A small frame: these runs are about the clock, not the picture.
            DRIFT_EXE + "' --headless --seconds 6 --size 108x192 --log-level error --data-dir '" +
            folder_.string() + "' --report '" + report.string() + "' " + extra +
            " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(report);
        // With exceptions off, malformed text gives a discarded value instead of a throw, and a
        // missing file gives a null one.
        report_ = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Use this only after a run that wrote its report: a lookup on a const value does not create a
    // missing key. That is why the tests assert the exit code first.
    const nlohmann::json& Clock() const { return report_["clock"]; }
    const nlohmann::json& Cars() const { return report_["cars"]; }
    // Opens the save that the game left in its data folder, so it is meant for use after RunGame
    // has returned.
    int Stored(const char* key, int fallback) {
        engine::KeyValueStore store;
        EXPECT_TRUE(store.Open((folder_ / "save.db").string()));
        return store.GetInt(key, fallback);
    }
    void Store(const char* key, int value) {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open((folder_ / "save.db").string()));
        store.SetInt(key, value);
        ASSERT_TRUE(store.Flush());
    }

    fs::path folder_;
    nlohmann::json report_;
};

TEST_F(ClockRun, ACarUnlocksOnceTheServersTimeHasPassedItsHours) {
    {
        FakeTimeServer server(0);
        ASSERT_GT(server.Port(), 0);
        ASSERT_EQ(RunGame("--time-server " + server.Address()), 0);
        EXPECT_EQ(Clock()["valid"], true);
        EXPECT_EQ(Clock()["source"], "ntp");
        EXPECT_EQ(Cars()["unlocked"], 1);
        EXPECT_EQ(Cars()["waiting"], false);
        EXPECT_NEAR(Stored("CP_LUTK", -1), NowSeconds(), 120) << "the first menu starts the timer";
    }
    {
        // 86,400 / 12 - 600 = 6,600 s. The real time spent between the runs comes on top of the
        // offset, so the ten minutes are also the margin for a slow machine.
        FakeTimeServer server(kDay / 12 - 600);  // an hour and fifty minutes on
        ASSERT_EQ(RunGame("--time-server " + server.Address()), 0);
        EXPECT_EQ(Cars()["unlocked"], 1) << "two hours have not passed";
    }
    {
        // 7,500 s, five minutes past the two hours. The start of the timer comes from the save of
        // the first run, which is why all three runs share one folder.
        FakeTimeServer server(2 * 3600 + 300);
        ASSERT_EQ(RunGame("--time-server " + server.Address()), 0);
        EXPECT_EQ(Clock()["valid"], true);
        EXPECT_EQ(Cars()["unlocked"], 2);
        EXPECT_EQ(Cars()["waiting"], true);
    }
}

TEST_F(ClockRun, MovingTheDeviceClockTwoDaysEitherWayUnlocksNothing) {
    FakeTimeServer server(0);
    // A run with the device clock unmoved first starts the timer, so the shifted runs have a
    // stored start to measure from.
    ASSERT_EQ(RunGame("--time-server " + server.Address()), 0);
    ASSERT_EQ(Cars()["unlocked"], 1);
    for (const std::string shift : {"172800", "-172800", "172800@1"}) {
        ASSERT_EQ(RunGame("--time-server " + server.Address() + " --device-clock-shift " + shift),
                  0);
        EXPECT_EQ(Clock()["valid"], true) << shift;
        EXPECT_EQ(Cars()["unlocked"], 1) << shift;
        const long long offset = Clock()["offset_s"].get<long long>();
        // The reported offset is device time minus trusted time, so it carries the sign of the
        // shift: about 172,800 or -172,800 s, with 5 s of tolerance.
        EXPECT_NEAR(static_cast<double>(offset), shift[0] == '-' ? -2.0 * kDay : 2.0 * kDay, 5)
            << "the device is " << shift << " s off the trusted time";
    }
}

TEST_F(ClockRun, WithoutAServerTheClockIsUntrustedAndNoCarUnlocks) {
    // The timer started three days ago by the device clock, far beyond the two hours a car needs.
    // An unlock here would mean that the device clock had been believed.
    Store("CP_LUTK", static_cast<int>(NowSeconds() - 3 * kDay));
    ASSERT_EQ(RunGame(""), 0);
    EXPECT_EQ(Clock()["valid"], false);
    EXPECT_EQ(Clock()["source"], "offline");
    EXPECT_EQ(Cars()["unlocked"], 1);
    // With no trusted time the wait is reported as a full 365 days, not as what is left of the two
    // hours.
    EXPECT_EQ(Cars()["next_unlock_s"], 365 * kDay);
}

}  // namespace
