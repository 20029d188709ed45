// The real game, run headless twice on one data folder: what the first run saves, the second
// reads back.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

class SavedProgress : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(DRIFT_TEST_OUTPUT) / (std::string("saved_progress_") + test->name());
        // A save left by an earlier run of the tests would be read as progress, so the folder
        // starts out empty.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    std::string SavePath() const { return (folder_ / "save.db").string(); }

    // Runs drift headless on the folder; returns its exit code and leaves the report in report_.
    int RunGame(const std::string& extra) {
        const fs::path report = folder_ / "report.json";
        // With the old report gone, a game that writes none cannot pass off the previous run's
        // numbers as its own.
        fs::remove(report);
        // Mesa keeps a few allocations to the end of the process: leak checks stay off for the
        // game under the sanitizers, as for the other runs of the real executable.
        const std::string command =
            std::string(
                "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                "detect_leaks=0\" '") +
            DRIFT_EXE + "' --headless --log-level error --data-dir '" + folder_.string() +
            "' --report '" + report.string() + "' " + extra + " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(report);
        // Parsing does not throw: a missing file gives a null value and broken JSON a discarded
        // one.
        report_ = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
        // The result of std::system is a wait status, not an exit code. An abnormal end becomes
        // -1, so it cannot be taken for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The store is flushed and goes out of scope here, so the value is in the file before the game
    // opens it.
    void Store(const char* key, int value) {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open(SavePath()));
        store.SetInt(key, value);
        ASSERT_TRUE(store.Flush());
    }

    // The callers pass a fallback of -1, which tells a key that was not saved from a saved 0.
    int Stored(const char* key, int fallback) {
        engine::KeyValueStore store;
        EXPECT_TRUE(store.Open(SavePath()));
        return store.GetInt(key, fallback);
    }

    // Flags come back as 1 or 0, and a key that is absent or holds something else as -1. A
    // fraction would lose its decimals.
    int Reported(const char* section, const char* key) {
        const auto& value = report_[section][key];
        return value.is_number() ? value.get<int>() : (value.is_boolean() ? value.get<bool>() : -1);
    }

    fs::path folder_;
    nlohmann::json report_;
};

TEST_F(SavedProgress, AFirstRunLeavesTheLevelItOpenedInTheSaveFile) {
    ASSERT_EQ(RunGame("--frames 120"), 0);
    EXPECT_EQ(Stored("currentLevel", -1), 0);
}

TEST_F(SavedProgress, ASecondRunReadsTheHighestLevelAndTheControlModeBack) {
    Store("Highest_Level_Visited", 1);
    Store("CurrentControl", 1);
    // The run opens level 0 with 1 stored as the highest, so a plain overwrite would show up as 0.
    ASSERT_EQ(RunGame("--frames 120"), 0);
    EXPECT_EQ(Reported("game", "current_level"), 0) << "the game always opens on level 0";
    EXPECT_EQ(Reported("game", "highest_level_visited"), 1);
    EXPECT_EQ(Reported("controls", "lane_based"), 1);
    EXPECT_EQ(Stored("Highest_Level_Visited", -1), 1) << "loading level 0 never lowers it";
}

TEST_F(SavedProgress, ALevelReachedInOneRunIsStillTheHighestInTheNext) {
    ASSERT_EQ(RunGame("--seconds 5 --level 1"), 0);
    EXPECT_EQ(Stored("currentLevel", -1), 1);
    EXPECT_EQ(Stored("Highest_Level_Visited", -1), 1);

    // No level is asked for this time, so the two keys part ways: currentLevel follows the level
    // just opened, down to 0, while the highest stays at 1.
    ASSERT_EQ(RunGame("--frames 120"), 0);
    EXPECT_EQ(Reported("game", "highest_level_visited"), 1);
    EXPECT_EQ(Reported("controls", "lane_based"), 0) << "free steering unless the save says lanes";
    EXPECT_EQ(Stored("currentLevel", -1), 0);
    EXPECT_EQ(Stored("Highest_Level_Visited", -1), 1);
}

TEST_F(SavedProgress, TheEconomyOfOneRunIsTheStartOfTheNext) {
    // Keys and values pair up by index: "CK" with 1234, "RPK" with 9. The nine values all differ,
    // so two keys mixed up by the game would show.
    const char* keys[] = {"CK", "SMK", "CMK", "LPK", "HSK", "CSK", "RPK", "TECK", "TASK"};
    const int values[] = {1234, 3, 2, 1, 800, 700, 9, 5000, 20000};
    for (int i = 0; i < 9; ++i)
        Store(keys[i], values[i]);
    // The run is short and ends no drive, so the totals must come back exactly as stored. "HSK"
    // and "TASK" are not compared with the report, only with the save file in the last loop.
    ASSERT_EQ(RunGame("--frames 120"), 0);
    EXPECT_EQ(Reported("coins", "balance"), 1234);
    EXPECT_EQ(Reported("coins", "earned_total"), 5000);
    EXPECT_EQ(Reported("multipliers", "score"), 3);
    EXPECT_EQ(Reported("multipliers", "coin"), 2);
    EXPECT_EQ(Reported("score", "level"), 1);
    EXPECT_EQ(Reported("score", "current"), 700);
    EXPECT_EQ(Reported("runs", "played"), 9);
    EXPECT_EQ(Reported("saves", "failed"), 0);
    // Saved again at quit: nothing was lost or reset on the way.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Stored(keys[i], -1), values[i]) << keys[i];
}

}  // namespace
