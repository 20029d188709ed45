/*
 * Checks how command-line words become run options, and what is said when they cannot.
 * ParseRunOptions returns the options together with an error text that is empty on success, so the
 * tests look at the error before they trust the options. It judges the words alone; whether the
 * folders for output files exist is left to CheckRunOutputs, which takes finished options.
 * Messages are compared whole, so changing their wording means changing the tables here. The help
 * text is searched for the options by name.
 */
#include "platform/app/options.h"

#include <gtest/gtest.h>

namespace {

using engine::ParseRunOptions;

TEST(RunOptions, ParsesEveryOption) {
    auto r = ParseRunOptions(
        {"--headless", "--frames",     "120",     "--seconds",         "2.5",     "--seed",
         "42",         "--data-dir",   "/tmp/x",  "--log-level",       "warning", "--report",
         "r.json",     "--screenshot", "s.png",   "--autopilot-skill", "0.3",     "--level",
         "1",          "--size",       "720x1280"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames.value(), 120);
    EXPECT_DOUBLE_EQ(o.seconds.value(), 2.5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.data_dir, "/tmp/x");
    EXPECT_EQ(o.log_level, engine::LogLevel::Warning);
    EXPECT_EQ(o.report_path, "r.json");
    EXPECT_EQ(o.screenshot_path, "s.png");
    // No --autopilot was given: setting a skill switches the autopilot on by itself.
    EXPECT_TRUE(o.autopilot);
    EXPECT_FLOAT_EQ(o.autopilot_skill, 0.3f);
    EXPECT_EQ(o.level, 1);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
}

TEST(RunOptions, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // A word after --frames is taken as its value even when it starts with a dash, so "-1" is a
    // bad value and not an unknown option. Numbers must use up the whole word, which rules out
    // "1s". The message about options that replace the game names --prototype only when that
    // option was given.
    const Case cases[] = {
        {{"--frames"}, "Option --frames needs a value"},
        {{"--frames", "ten"}, "Bad value for --frames: 'ten'"},
        {{"--frames", "-1"}, "Bad value for --frames: '-1'"},
        {{"--seconds", "1s"}, "Bad value for --seconds: '1s'"},
        {{"--log-level", "loud"}, "Bad value for --log-level: 'loud'"},
        {{"--autopilot-skill", "1.5"}, "Bad value for --autopilot-skill: '1.5'"},
        {{"--size", "540"}, "Bad value for --size: '540'"},
        {{"--size", "20000x20000"},
         "Bad value for --size: '20000x20000' (at most 8192 pixels a side)"},
        {{"--demo", "--ui-demo"}, "--demo and --ui-demo each replace the game: give one of them"},
        {{"--prototype", "--demo"},
         "--prototype, --demo and --ui-demo each replace the game: give one of them"},
        {{"--warp"}, "Unknown option --warp"},
        {{"--quality"}, "Option --quality needs a value"},
        {{"--quality", "medium"}, "Bad value for --quality: 'medium'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRunOptions(c.args).error, c.error);
}

TEST(RunOptions, OutputsIntoAMissingFolderAreRefusedBeforeTheRun) {
    const std::string here = testing::TempDir();
    struct Case {
        std::string report, screenshot, error;
    };
    // A bare file name has no folder part and counts as lying in the working folder. TempDir()
    // ends in a separator, so `here` alone names a folder and is refused, while here + "r.json"
    // names a file in it.
    const Case cases[] = {
        {"", "", ""},
        {here + "r.json", here + "s.png", ""},
        {"r.json", "", ""},  // the working folder
        {"/no/such/folder/r.json", "",
         "--report /no/such/folder/r.json: the folder "
         "/no/such/folder does not exist"},
        {"", "/no/such/s.png", "--screenshot /no/such/s.png: the folder /no/such does not exist"},
        {here, "", "--report " + here + " names a folder, not a file"},
    };
    for (const auto& c : cases) {
        engine::RunOptions options;
        options.report_path = c.report;
        options.screenshot_path = c.screenshot;
        EXPECT_EQ(engine::CheckRunOutputs(options), c.error) << c.report << " " << c.screenshot;
    }
}

TEST(RunOptions, HelpListsEveryOption) {
    const std::string help = engine::RunOptionsHelp();
    for (const char* option :
         {"--headless",      "--frames",  "--seconds",    "--seed",      "--data-dir",
          "--log-level",     "--report",  "--screenshot", "--autopilot", "--autopilot-skill",
          "--level",         "--size",    "--fullscreen", "--demo",      "--ui-demo",
          "--debug-overlay", "--quality", "--help",       "--audio-wav", "--audio",
          "--prototype",     "--film"}) {
        // The space after the name stops a longer option from standing in for a shorter one:
        // "--audio-wav" must not count as "--audio", nor "--autopilot-skill" as "--autopilot".
        EXPECT_NE(help.find(std::string(option) + " "), std::string::npos) << option;
    }
}

TEST(RunOptions, QualityIsLeftToTheGameUnlessAsked) {
    // Three states: an empty optional leaves the choice to the game, while true and false are
    // explicit requests. A plain bool could not tell "high" from not asked.
    EXPECT_FALSE(ParseRunOptions({}).options.low_quality.has_value());
    EXPECT_EQ(ParseRunOptions({"--quality", "low"}).options.low_quality, std::optional<bool>(true));
    EXPECT_EQ(ParseRunOptions({"--quality", "high"}).options.low_quality,
              std::optional<bool>(false));
}

TEST(RunOptions, TheUiDemoTakesAnOptionalPageButNeverAnOption) {
    const struct {
        std::vector<std::string> args;
        std::string page;
        bool headless;
    } cases[] = {
        {{"--ui-demo"}, "", false},
        {{"--ui-demo", "lists"}, "lists", false},
        {{"--ui-demo", "--headless"}, "", true},
        {{"--headless", "--ui-demo", "lists", "--frames", "3"}, "lists", true},
    };
    for (const auto& c : cases) {
        auto r = ParseRunOptions(c.args);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_TRUE(r.options.ui_demo);
        EXPECT_EQ(r.options.ui_demo_page, c.page);
        EXPECT_EQ(r.options.headless, c.headless);
    }
}

TEST(RunOptions, DefaultsOpenAPortraitWindow) {
    auto r = ParseRunOptions({});
    EXPECT_FALSE(r.options.headless);
    // Left empty rather than 0, so a run without a frame limit can be told from one that was given
    // a number.
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
}

TEST(RunOptions, ClockOptionsSetTheServersAndTheDeviceClockShift) {
    // In the shift, the part before the @ is a signed whole number and the part after it goes to
    // device_clock_shift_at, which may have a fraction.
    auto r = ParseRunOptions({"--time-server", "127.0.0.1:4123", "--date-url",
                              "https://time.example/", "--device-clock-shift", "-172800@2.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.time_server, "127.0.0.1:4123");
    EXPECT_EQ(r.options.date_url, "https://time.example/");
    EXPECT_EQ(r.options.device_clock_shift.value(), -172800);
    EXPECT_DOUBLE_EQ(r.options.device_clock_shift_at, 2.5);
    r = ParseRunOptions({"--device-clock-shift", "3600"});
    EXPECT_EQ(r.options.device_clock_shift.value(), 3600);
    // Without an @ the shift applies from 0.
    EXPECT_DOUBLE_EQ(r.options.device_clock_shift_at, 0);
    // No shift given is kept apart from a shift of 0.
    EXPECT_FALSE(ParseRunOptions({}).options.device_clock_shift.has_value());

    // Both sides of the @ are checked: "5@" and "@3" lack one, "5@-1" has a negative moment,
    // "5@3s" has letters left over, "1e3" is not written as a plain whole number, and the last is
    // too large.
    for (const char* bad : {"", "x", "5@", "5@-1", "@3", "1e3", "5@3s", "99999999999"}) {
        EXPECT_EQ(ParseRunOptions({"--device-clock-shift", bad}).error,
                  std::string("Bad value for --device-clock-shift: '") + bad + "'");
    }
    // The same address with https was accepted above, so the scheme alone is what gets this one
    // refused.
    EXPECT_EQ(ParseRunOptions({"--date-url", "http://time.example/"}).error,
              "Bad value for --date-url: 'http://time.example/'");
    EXPECT_EQ(ParseRunOptions({"--time-server", ""}).error, "Bad value for --time-server: ''");
    const std::string help = engine::RunOptionsHelp();
    for (const char* option : {"--time-server", "--date-url", "--device-clock-shift"})
        EXPECT_NE(help.find(std::string(option) + " "), std::string::npos) << option;
}

}  // namespace
