#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "store_test_support.h"
#include "support/log_capture.h"

namespace {

using engine::KeyValueStore;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 3000;

std::string BatchValue(int batch, int key) {
    return "batch " + std::to_string(batch) + " key " + std::to_string(key) +
           std::string(60, static_cast<char>('a' + batch % 26));
}

// What the writer tells the test: it is about to flush `batch`, or has just flushed it.
struct Report {
    char kind;  // 'S' started, 'F' finished
    int batch;
};

// Runs in the child until it is killed. Each batch rewrites every key, moves a marker from one
// key to another, and every third batch starts with DeleteAll, so a torn flush shows up as keys
// from two batches, both markers or neither, or a missing baseline.
[[noreturn]] void RunWriter(const std::string& path, int report_fd) {
    engine::Log::SetConsoleEnabled(false);
    KeyValueStore store;
    if (!store.Open(path))
        _exit(2);
    for (int batch = store.GetInt("batch") + 1;; ++batch) {
        if (batch % 3 == 0)
            store.DeleteAll();
        store.SetString("baseline", "present");
        for (int k = 0; k < kKeys; ++k)
            store.SetString("k" + std::to_string(k), BatchValue(batch, k));
        store.SetInt(batch % 2 ? "odd" : "even", batch);
        store.DeleteKey(batch % 2 ? "even" : "odd");
        store.SetInt("batch", batch);
        Report report{'S', batch};
        if (write(report_fd, &report, sizeof report) != sizeof report)
            _exit(3);
        if (!store.Flush())
            _exit(4);
        report.kind = 'F';
        if (write(report_fd, &report, sizeof report) != sizeof report)
            _exit(3);
    }
}

// Reads one report, or returns false after a generous timeout or if the writer died.
bool ReadReport(int fd, Report& report) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, 30000) != 1)
        return false;
    return read(fd, &report, sizeof report) == sizeof report;
}

void ExpectOneWholeBatch(const std::string& path, int started, int finished) {
    testing_support::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0) << "the file must not look damaged";
    const int batch = store.GetInt("batch", -1);
    // The commit may have landed just before the kill, after the writer's last report.
    EXPECT_TRUE(batch == finished || batch == started)
        << "found batch " << batch << ", last finished " << finished << ", last started "
        << started;
    EXPECT_EQ(store.GetString("baseline"), "present");
    EXPECT_EQ(store.GetInt(batch % 2 ? "odd" : "even", -1), batch);
    EXPECT_FALSE(store.HasKey(batch % 2 ? "even" : "odd"));
    int mismatched = 0;
    for (int k = 0; k < kKeys; ++k) {
        mismatched += store.GetString("k" + std::to_string(k)) != BatchValue(batch, k);
    }
    EXPECT_EQ(mismatched, 0) << "keys not from batch " << batch;
}

TEST(KeyValueStoreCrash, KillDuringFlushLeavesTheLastCompleteBatch) {
    store_test::TempFolder folder;
    const std::string path = folder.File("save.db");
    constexpr int kRounds = 8;
    int killed_mid_flush = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fds[0]);
            RunWriter(path, pipe_fds[1]);
        }
        close(pipe_fds[1]);

        // Let two batches finish, timing one, then kill at a different point of a later flush
        // in each round, from its very start to near its end.
        int started = 0;
        int finished = 0;
        int completed = 0;
        Clock::time_point flush_start;
        Clock::duration flush_time{};
        Report report{};
        bool alive = true;
        while (alive && completed < 2) {
            alive = ReadReport(pipe_fds[0], report);
            if (!alive)
                break;
            if (report.kind == 'S') {
                started = report.batch;
                flush_start = Clock::now();
            } else {
                finished = report.batch;
                flush_time = Clock::now() - flush_start;
                ++completed;
            }
        }
        alive = alive && ReadReport(pipe_fds[0], report) && report.kind == 'S';
        if (alive)
            started = report.batch;
        std::this_thread::sleep_for(flush_time * round / kRounds);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(alive) << "the writer stopped early";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer exited by itself with status " << status;
        while (ReadReport(pipe_fds[0], report)) {
            (report.kind == 'S' ? started : finished) = report.batch;
        }
        close(pipe_fds[0]);
        killed_mid_flush += started > finished;

        ExpectOneWholeBatch(path, started, finished);
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
    EXPECT_GT(killed_mid_flush, 0) << "no kill landed during a flush, so nothing was tested";
}

}  // namespace
