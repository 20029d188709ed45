/*
 * Checks that two analytics services and the journal they share turn calls into lines of JSON in
 * one file. Attribution and event calls reach that file through the static AnalyticsJournal, and
 * the tests then read it back line by line and compare fields. A service has to be started with a
 * key before its events count, so the tests that expect lines from the services start them first.
 * The journal's folder and the started state of both services are static, which is why the fixture
 * sets them again before a test. The rest covers rotation of a full file, recording without heap
 * use, damaged text, and the ordered parameter list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_journal.h"
#include "platform/analytics/attribution_sdk.h"
#include "platform/analytics/event_analytics_sdk.h"
#include "support/allocation_counter.h"

namespace {

namespace fs = std::filesystem;
using engine::AnalyticsJournal;

class Journal : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name
        // separates tests within one process.
        folder_ = fs::temp_directory_path() /
                  ("analytics_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that ended early may have left a folder of this name;
        // its old lines would upset the line counts.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        AnalyticsJournal::SetFolder(folder_.string());
        engine::AttributionSdk::Reset();
        engine::EventAnalyticsSdk::Reset();
    }
    void TearDown() override {
        // The journal's folder is static and outlives the fixture, so it is changed before the
        // folder it named is deleted.
        AnalyticsJournal::SetFolder("");
        fs::remove_all(folder_);
    }
    // Reads back the current journal, or another file of the folder by name. A missing file gives
    // an empty vector, because the first getline fails. ordered_json keeps keys as they stand in
    // the file, where plain json would sort them and hide a wrong order. A line that is not JSON
    // makes parse throw, which fails the test.
    std::vector<nlohmann::ordered_json> Lines(const char* name = AnalyticsJournal::kFileName) {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(folder_ / name);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    fs::path folder_;
};

TEST_F(Journal, EachCallIsOneLineWithItsParametersInOrder) {
    engine::AnalyticsParameters p;
    // Set in the order b, a, so that a container sorting its keys would show up in the dump below.
    p.Set("b", "2");
    p.Set("a", "1");
    ASSERT_TRUE(engine::AttributionSdk::Initialise("key", "AppsFlyerTrackerCallbacks"));
    engine::AttributionSdk::TrackEvent("played", p);
    ASSERT_TRUE(engine::EventAnalyticsSdk::Builder().WithCrashReporting(false).Build("api"));
    engine::EventAnalyticsSdk::LogEvent("Shown");
    const auto lines = Lines();
    // Two starts and two events: starting a service is recorded as a line too.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["call"], "initSDK");
    EXPECT_EQ(lines[0]["event"], "AppsFlyerTrackerCallbacks");
    EXPECT_EQ(lines[1]["sdk"], "AppsFlyer");
    EXPECT_EQ(lines[1]["event"], "played");
    EXPECT_EQ(lines[1]["parameters"].dump(), R"({"b":"2","a":"1"})");
    // 1.6e9 seconds after 1970 falls in September 2020, so a stamp counted from the start of the
    // process would fail here.
    EXPECT_GT(lines[1]["time"].get<double>(), 1.6e9);
    // Options of the builder are recorded as text, so this is the string "false" and not a JSON
    // boolean.
    EXPECT_EQ(lines[2]["parameters"]["crashReporting"], "false");
    EXPECT_EQ(lines[3]["sdk"], "Flurry");
    // An event sent without parameters still carries an empty object, so a reader finds the key on
    // such a line as well.
    EXPECT_EQ(lines[3]["parameters"].dump(), "{}");
}

TEST_F(Journal, TheServicesDropWhatComesBeforeTheirStartAndRefuseToStartWithoutAKey) {
    engine::AnalyticsParameters none;
    engine::AttributionSdk::TrackEvent("early", none);
    engine::EventAnalyticsSdk::LogEvent("early");
    EXPECT_FALSE(engine::AttributionSdk::Initialise("", "AppsFlyerTrackerCallbacks"));
    EXPECT_FALSE(engine::EventAnalyticsSdk::Builder().Build(""));
    // Covers four calls at once: neither the two early events nor the two refused starts may leave
    // a line.
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(engine::AttributionSdk::Initialised());
    EXPECT_FALSE(engine::EventAnalyticsSdk::Started());
}

TEST_F(Journal, AFullFileIsRotatedAside) {
    {
        std::ofstream big(folder_ / AnalyticsJournal::kFileName);
        // The filler and its newline come to kRotateBytes - 9 bytes, still under the limit. The
        // first record below therefore goes into this file and takes it over the limit, and the
        // second finds it full and moves it aside. The inner block closes the stream, so the bytes
        // are in the file before the journal looks at it.
        big << std::string(AnalyticsJournal::kRotateBytes - 10, 'x') << '\n';
    }
    AnalyticsJournal::Record("Test", "call", "below the limit");  // crosses 1 MB
    AnalyticsJournal::Record("Test", "call", "rotated");
    EXPECT_GE(fs::file_size(folder_ / AnalyticsJournal::kRotatedName),
              AnalyticsJournal::kRotateBytes);
    // Had the filler stayed in the current file, parse would throw on its row of x, so this also
    // shows that a new file was begun.
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "rotated");
}

// A run's end records the same event with parameters of the same size each time: after the
// first, recording it through both services allocates nothing (rotation included).
TEST_F(Journal, RecordingAgainOnceWarmAllocatesNothing) {
    ASSERT_TRUE(engine::AttributionSdk::Initialise("key", "AppsFlyerTrackerCallbacks"));
    ASSERT_TRUE(engine::EventAnalyticsSdk::Builder().Build("api"));
    engine::AnalyticsParameters p;
    // The names are 28 to 30 characters long, more than common string classes hold without the
    // heap, so storage that was not reused would be counted. Values run from 100 to 309 and keep
    // three digits in all ten runs.
    auto fill = [&](int run) {
        p.Clear();
        p.Set("level_reached_during_the_run", std::to_string(100 + run));
        p.Set("coins_collected_during_the_run", std::to_string(200 + run));
        p.Set("distance_driven_before_the_end", std::to_string(300 + run));
    };
    auto record = [&] {
        engine::AttributionSdk::TrackEvent("played_a_whole_race_to_its_end", p);
        engine::EventAnalyticsSdk::LogEvent("PLAYED_RACE_EVENT_OF_THE_FLURRY_MAP", p);
    };
    fill(0);
    record();
    // Opened after the warm round, whose allocations are expected and must stay out of the count.
    testing_support::AllocationWindow window;
    for (int run = 1; run < 10; ++run) {
        fill(run);
        record();
    }
    // Read before Lines(), which allocates on its own account.
    EXPECT_EQ(window.Allocations(), 0u);
    const auto lines = Lines();
    // Ten rounds of two events, plus the two lines of the starts.
    ASSERT_EQ(lines.size(), 20u + 2u);
    EXPECT_EQ(lines.back()["sdk"], "Flurry");
    EXPECT_EQ(lines.back()["parameters"]["coins_collected_during_the_run"], "209");
}

// Texts are quoted as JSON whatever they hold: quotes, backslashes and control characters are
// escaped and bytes that are not UTF-8 become U+FFFD, so every line reads back (the JSON writer
// used before threw on such a byte and ended the game).
TEST_F(Journal, EveryLineIsJsonWhateverTheTextsHold) {
    engine::AnalyticsParameters p;
    p.Set("quote\"back\\slash", "line\nbreak\ttab\x01");
    // Two sound sequences, C3 A9 and F0 9F 9A 97, frame the bad ones. FF occurs nowhere in UTF-8,
    // C3 before a space lacks its second byte, and ED A0 80 would encode a surrogate, which UTF-8
    // forbids.
    p.Set("bad", std::string("caf\xC3\xA9 \xFF\xC3 \xED\xA0\x80 \xF0\x9F\x9A\x97"));
    // E2 opens a sequence of three bytes but the text ends after two. Both stray bytes are
    // replaced separately, hence two U+FFFD (EF BF BD) in the expected event.
    AnalyticsJournal::Record("Test", "call", std::string("ev\xE2\x82", 4), &p);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "ev\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(lines[0]["parameters"]["quote\"back\\slash"], "line\nbreak\ttab\x01");
    EXPECT_EQ(lines[0]["parameters"]["bad"],
              "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD "
              "\xF0\x9F\x9A\x97");
    EXPECT_GT(lines[0]["time"].get<double>(), 1.6e9);
}

TEST(AnalyticsParameters, ClearKeepsStorageAndSetReplacesInPlace) {
    engine::AnalyticsParameters p;
    p.Set("x", "1");
    p.Set("y", "2");
    // Setting a name again overwrites its value where it stands: x stays at index 0 and the size
    // stays 2.
    p.Set("x", "3");
    ASSERT_EQ(p.Size(), 2u);
    EXPECT_EQ(p[0].second, "3");
    EXPECT_EQ(*p.Find("y"), "2");
    p.Clear();
    EXPECT_TRUE(p.Empty());
    // Whatever storage Clear() keeps, old names must no longer be found, and the next Set() begins
    // at index 0 again.
    EXPECT_EQ(p.Find("x"), nullptr);
    p.Set("z", "9");
    EXPECT_EQ(p[0].first, "z");
}

}  // namespace
