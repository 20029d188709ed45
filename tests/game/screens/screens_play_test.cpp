// The real game played by taps on a fresh data folder: the first-play script from loading to the
// second run, and scripts that tap what a finger cannot reach or wait in vain, which fail naming
// their step with a non-zero exit.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Runs the built game as a separate process and judges it by its exit code and the JSON report it
// writes. Each test gets its own emptied folder, which serves as the game's data folder and also
// holds the script, preset, report and captured output. RunGame ties these together: a test writes
// its inputs, runs the game, then reads report_, which is replaced on every run. The exit codes
// expected here are 0 for a finished script, 1 for a failed step and 2 for a refused preset.
class PlayByTaps : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // Naming the folder after the test keeps tests running side by side from clearing each
        // other's files.
        folder_ = fs::path(DRIFT_TEST_OUTPUT) / (std::string("play_by_taps_") + test->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    std::string Write(const char* name, const std::string& text) {
        const fs::path file = folder_ / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed to the game. An existing file of that name is overwritten.
        std::ofstream(file) << text;
        return file.string();
    }

    // Returns the game's exit code, or -1 if the command did not exit normally. The extra text
    // goes into the shell command as it is, so callers quote their own paths.
    int RunGame(const std::string& extra) {
        const fs::path report = folder_ / "report.json";
        // Without this, a run that dies before writing its report would be judged by the previous
        // run's.
        fs::remove(report);
        // Options already in ASAN_OPTIONS are kept and leak detection is turned off after them:
        // "a=1" becomes "a=1:detect_leaks=0", while an unset variable gives just "detect_leaks=0".
        const std::string command =
            std::string(
                "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                "detect_leaks=0\" '") +
            DRIFT_EXE + "' --headless --data-dir '" + folder_.string() + "' --report '" +
            report.string() + "' " + extra + " > '" + (folder_ / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(report);
        // Parsing without exceptions turns a broken report into a discarded value and a missing
        // one into null; neither passes is_object.
        report_ = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder_;
    nlohmann::json report_;
};

TEST_F(PlayByTaps, TheFirstPlayGoesFromLoadingThroughTheTutorialToASecondRun) {
    const std::string script = std::string(DRIFT_SOURCE_ASSETS) + "/scripts/first_play.json";
    ASSERT_EQ(RunGame("--input-script '" + script + "'"), 0);
    ASSERT_TRUE(report_.is_object());
    EXPECT_EQ(report_["script"]["failed_step"], "");
    EXPECT_EQ(report_["script"]["screenshots"], 6);
    EXPECT_EQ(report_["tutorial"]["shown"], 1);
    EXPECT_EQ(report_["ui"]["unbound"], 0);
    EXPECT_EQ(report_["log"]["errors"], 0);
    EXPECT_EQ(report_["runs"]["started"], 2);
    for (int i = 1; i <= 6; ++i) {
        bool found = false;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            // The underscore after the number keeps first_play_1_ from matching a tenth shot, and
            // the size bound rejects an empty or cut-off image.
            found |= name.rfind("first_play_" + std::to_string(i) + "_", 0) == 0 &&
                     entry.file_size() > 1000;
        }
        EXPECT_TRUE(found) << "screenshot " << i;
    }
}

// The cases share one folder, so Hidden stands first, while no earlier run has left data there.
TEST_F(PlayByTaps, ATapOnWhatAFingerCannotReachFailsNamingTheStep) {
    struct Case {
        const char* name;
        const char* preset;  // saved keys, or empty
        const char* button;
        const char* failure;
    };
    const Case cases[] = {
        // On the first play only the start button comes in.
        {"Hidden", "", "MainMenu/SafeArea/Menu/Buttons/LevelButton", "cannot tap: hidden"},
        // Afterwards the level button shows, but its screen is still to come.
        {"Disabled", R"({"First_Time_Playing": 0})", "MainMenu/SafeArea/Menu/Buttons/LevelButton",
         "cannot tap: disabled"},
        {"Missing", "", "MainMenu/SafeArea/Menu/Buttons/Nope", "cannot tap: no such object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wait and the one-second sleep let the menu come in, so the tap is step 3, and its
        // name "levels" appears in the reported step.
        const std::string script =
            Write("script.json", std::string(R"({"steps": [{"do": "wait_state", "state": "MainMenu",
                "timeout": 60}, {"do": "sleep", "seconds": 1},
                {"do": "tap", "name": "levels", "path": ")") +
                                     c.button + R"("}]})");
        std::string extra = "--input-script '" + script + "'";
        // An empty preset text means the option is left out altogether.
        if (*c.preset)
            extra += " --save-preset '" + Write("preset.json", c.preset) + "'";
        EXPECT_EQ(RunGame(extra), 1);
        EXPECT_EQ(report_["script"]["failed_step"], "step 3 (levels)");
        EXPECT_EQ(report_["script"]["failure"], c.failure);
    }
}

TEST_F(PlayByTaps, AWaitThatTimesOutFailsAndAnUnknownSavedKeyIsRefused) {
    const std::string script =
        Write("script.json",
              R"({"steps": [{"do": "wait_state", "state": "DeathScreen", "timeout": 1}]})");
    EXPECT_EQ(RunGame("--input-script '" + script + "'"), 1);
    EXPECT_EQ(report_["script"]["failed_step"], "step 1 (wait_state DeathScreen)");
    // Reuses the script that just failed with 1, so a 2 shows that the unknown key was refused
    // rather than the wait timing out again.
    EXPECT_EQ(RunGame("--input-script '" + script + "' --save-preset '" +
                      Write("preset.json", R"({"Coins": 5})") + "'"),
              2);
}

}  // namespace
