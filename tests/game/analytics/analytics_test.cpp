/*
 * Checks how analytics events travel from AnalyticsSystem to the back ends given to Init, and how
 * the start-up component sets that up. Recorder back ends expose call order and the parameter
 * object passed on; the AppsFlyer and Flurry back ends are checked through the journal file, which
 * Sent reads back. The system, the SDK classes and the journal folder are static state that
 * outlives a test, so the fixtures reset them. The map and the editor back end are also tested on
 * their own.
 */
#include "game/analytics/analytics_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/analytics/analytics_init.h"
#include "game/analytics/apps_flyer_analytics_implementation.h"
#include "game/analytics/editor_analytics_implementation.h"
#include "game/analytics/flurry_analytics_implementation.h"
#include "platform/analytics/analytics_journal.h"
#include "platform/analytics/attribution_sdk.h"
#include "platform/analytics/event_analytics_sdk.h"
#include "platform/core/game_object.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using testing_support::LogCapture;

// Keeps what it is sent, in a log shared by every back end of the test.
struct Recorder : IAnalyticsImplementation {
    // Holds the log by reference, so the vector must be declared before the recorders that write
    // to it. Passing false for ok makes Init report failure.
    Recorder(std::string name, std::vector<std::string>& log, bool ok = true)
        : name_(std::move(name)), log_(log), ok_(ok) {}
    bool Init() override {
        // Written before the result is returned, so a failing back end still leaves its "init"
        // line and a test can tell "failed" from "not started".
        log_.push_back(name_ + " init");
        return ok_;
    }
    void LogEvent(std::string_view e) override { log_.push_back(name_ + " " + std::string(e)); }
    void LogEvent(std::string_view e, const engine::AnalyticsParameters& p) override {
        log_.push_back(name_ + " " + std::string(e) + " with " + std::to_string(p.Size()));
        // Only the address is kept, to be compared later; it shows whether back ends receive the
        // caller's object or a copy.
        seen.push_back(&p);
    }
    std::string_view DisplayName() const override { return name_; }
    std::vector<const engine::AnalyticsParameters*> seen;

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool ok_;
};

class Analytics : public testing::Test {
protected:
    void SetUp() override {
        AnalyticsSystem::Reset();
        engine::AttributionSdk::Reset();
        engine::EventAnalyticsSdk::Reset();
        // Process id plus test name keeps test processes running side by side out of each other's
        // journal.
        folder_ = fs::temp_directory_path() /
                  ("game_analytics_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run that was cut short may still
        // be there.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::AnalyticsJournal::SetFolder(folder_.string());
    }
    void TearDown() override {
        AnalyticsSystem::Reset();
        engine::AnalyticsJournal::SetFolder("");
        fs::remove_all(folder_);
    }
    // Reads the whole journal again on each call and keeps only the entries that send an event,
    // one call name per SDK; other recorded calls, such as set-up, are skipped so that tests can
    // count events. With no journal file the first getline fails and the result is empty.
    // ordered_json keeps the keys in file order, which lets a test compare parameter order.
    std::vector<nlohmann::ordered_json> Sent() {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(folder_ / engine::AnalyticsJournal::kFileName);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::ordered_json::parse(line);
            const std::string call = j["call"];
            if (call == "trackRichEvent" || call == "logEvent")
                lines.push_back(j);
        }
        return lines;
    }
    // Fills only the authored lists and does not build the lookup, so keys and values may be given
    // in mismatched lengths to provoke a load error. The name is the one that appears in that
    // error.
    static engine::AssetRef<AnalyticsMap> Map(std::vector<std::string> keys,
                                              std::vector<std::string> values,
                                              const char* name = "tuning/analytics/test_map") {
        auto map = std::make_shared<AnalyticsMap>();
        map->_keys = std::move(keys);
        map->_values = std::move(values);
        return engine::AssetRef<AnalyticsMap>(map, name);
    }
    // Gives the back end enough to start; a test that wants it to fail clears a key afterwards.
    std::shared_ptr<AppsFlyerAnalyticsImplementation> AppsFlyer(engine::AssetRef<AnalyticsMap> m) {
        auto a = std::make_shared<AppsFlyerAnalyticsImplementation>();
        a->_devKey = "dev";
        a->_appIdAndroid = "com.example";
        a->_map = std::move(m);
        return a;
    }
    std::shared_ptr<FlurryAnalyticsImplementation> Flurry(engine::AssetRef<AnalyticsMap> m) {
        auto f = std::make_shared<FlurryAnalyticsImplementation>();
        f->_apiKeyAndroid = "api";
        f->_map = std::move(m);
        return f;
    }
    fs::path folder_;
};

TEST_F(Analytics, EventsBeforeInitAreDroppedAndASecondInitIsRefused) {
    std::vector<std::string> log;
    Recorder first("first", log), second("second", log);
    LogCapture capture;
    AnalyticsSystem::LogEvent("LEVEL_SELECT_SCREEN");
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "Analytics manager has not been initialized yet!!"));
    EXPECT_EQ(AnalyticsSystem::Dropped(), 1);
    IAnalyticsImplementation* one[] = {&first};
    AnalyticsSystem::Init(one);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Info, "Analytics Manager Initialized with 1 implementations!"));
    IAnalyticsImplementation* two[] = {&second};
    // A refused Init does not start the new back end either: "second init" would otherwise show up
    // in the log compared below.
    AnalyticsSystem::Init(two);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "Analytics manager has already been initialized!"));
    AnalyticsSystem::LogEvent("GARAGE_SELECT_SCREEN");
    // Not queued: the early event never arrives; the first registration stays.
    EXPECT_EQ(log, (std::vector<std::string>{"first init", "first GARAGE_SELECT_SCREEN"}));
    EXPECT_EQ(AnalyticsSystem::EventsSent("GARAGE_SELECT_SCREEN"), 1);
    EXPECT_EQ(AnalyticsSystem::EventsSent("LEVEL_SELECT_SCREEN"), 0);
}

TEST_F(Analytics, NoBackEndsIsAValidSetUp) {
    LogCapture capture;
    // An empty list still counts as initialised, so the event that follows is not treated as
    // coming too early and logs no error.
    AnalyticsSystem::Init({});
    EXPECT_TRUE(AnalyticsSystem::HasInit());
    EXPECT_TRUE(
        capture.Contains(LogLevel::Info, "Analytics Manager Initialized with 0 implementations!"));
    AnalyticsSystem::LogEvent("PLAYED_RACE");
    EXPECT_EQ(capture.CountAt(LogLevel::Error), 0);
}

TEST_F(Analytics, OneParameterMapReachesEveryBackEndInOrder) {
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log);
    IAnalyticsImplementation* all[] = {&a, &b, &c};
    AnalyticsSystem::Init(all);
    engine::AnalyticsParameters p;
    p.Set("RaceNumber", "1");
    AnalyticsSystem::LogEvent("PLAYED_RACE", p);
    // All back ends are started before the first event, and both steps follow the order of the
    // array.
    EXPECT_EQ(log, (std::vector<std::string>{"a init", "b init", "c init", "a PLAYED_RACE with 1",
                                             "b PLAYED_RACE with 1", "c PLAYED_RACE with 1"}));
    // Compares addresses: each recorder must have seen p itself, exactly once.
    for (const Recorder* r : {&a, &b, &c})
        EXPECT_EQ(r->seen, std::vector<const engine::AnalyticsParameters*>{&p});
}

TEST_F(Analytics, AFailedStartLeavesNoBackEndRegistered) {
    std::vector<std::string> log;
    Recorder good("good", log), bad("bad", log, false), later("later", log);
    LogCapture capture;
    IAnalyticsImplementation* all[] = {&good, &bad, &later};
    // Starting stops at the first failure. good has been started but is not registered, later is
    // never asked, and so the event below adds nothing to the log.
    AnalyticsSystem::Init(all);
    EXPECT_FALSE(AnalyticsSystem::HasInit());
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error,
        "Analytics back end 'bad' failed to initialise; no analytics back end is registered"));
    AnalyticsSystem::LogEvent("PLAYED_RACE");
    EXPECT_EQ(log, (std::vector<std::string>{"good init", "bad init"}));
    // Nothing half-done stands in the way of a later, working set-up.
    IAnalyticsImplementation* fixed[] = {&later};
    AnalyticsSystem::Init(fixed);
    EXPECT_TRUE(AnalyticsSystem::HasInit());
    // A real back end without its key fails the same way.
    AnalyticsSystem::Reset();
    // The map is empty but valid; the missing developer key is what makes the start fail.
    auto keyless = AppsFlyer(Map({}, {}));
    keyless->_devKey.clear();
    IAnalyticsImplementation* real[] = {keyless.get()};
    AnalyticsSystem::Init(real);
    EXPECT_FALSE(AnalyticsSystem::HasInit());
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "Analytics back end 'AppsFlyerAnalyticsImplementation' failed to "
                                 "initialise; no analytics back end is registered"));
}

TEST_F(Analytics, EachServiceSendsOnlyWhatItsMapNames) {
    auto apps = AppsFlyer(Map({"PLAYED_RACE", "GARAGE_SELECT_SCREEN"}, {"race", "garage"}));
    auto flurry = Flurry(Map({"PLAYED_RACE", "GARAGE_SELECT_SCREEN", "LEVEL_SELECT_SCREEN"},
                             {"Race", "Garage", "Levels"}));
    LogCapture capture;
    IAnalyticsImplementation* all[] = {apps.get(), flurry.get()};
    AnalyticsSystem::Init(all);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "Apps Flyer analytics initialized!"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "Flurry analytics initialized!"));
    EXPECT_EQ(engine::AttributionSdk::CallbackObject(), "AppsFlyerTrackerCallbacks");
    EXPECT_TRUE(engine::EventAnalyticsSdk::CrashReporting());
    engine::AnalyticsParameters p;
    p.Set("RaceNumber", "3");
    p.Set("CarUsed", "");
    AnalyticsSystem::LogEvent("LEVEL_SELECT_SCREEN");  // in the Flurry map only
    AnalyticsSystem::LogEvent("PLAYED_RACE", p);
    AnalyticsSystem::LogEvent("UNKNOWN");
    // Three entries from three events: LEVEL_SELECT_SCREEN goes to Flurry alone, PLAYED_RACE goes
    // to both in registration order, and UNKNOWN is in neither map. A name missing from a map is
    // normal and logs no error.
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["sdk"], "Flurry");
    EXPECT_EQ(sent[0]["event"], "Levels");
    EXPECT_EQ(sent[1]["sdk"], "AppsFlyer");
    EXPECT_EQ(sent[1]["event"], "race");
    // Compared as text, so the parameters must also keep the order in which they were set.
    EXPECT_EQ(sent[1]["parameters"].dump(), R"({"RaceNumber":"3","CarUsed":""})");
    EXPECT_EQ(sent[2]["sdk"], "Flurry");
    EXPECT_EQ(sent[2]["event"], "Race");
    EXPECT_EQ(capture.CountAt(LogLevel::Error), 0);
}

TEST_F(Analytics, AMapWithAnAuthoringErrorFailsItsLoadAndItsBackEndSendsNothing) {
    struct Case {
        std::vector<std::string> keys, values;
        const char* message;
    };
    // Positions in the messages count from 0. In the first case key 1 has no partner, as there is
    // one value for two keys; in the second the lists match in length, but key 2 repeats key 0.
    const Case cases[] = {
        {{"PLAYED_RACE", "GARAGE_SELECT_SCREEN"},
         {"race"},
         "tuning/analytics/bad: _keys.1 'GARAGE_SELECT_SCREEN' has no value (_values has 1); "
         "the map is not loaded"},
        {{"PLAYED_RACE", "GARAGE_SELECT_SCREEN", "PLAYED_RACE"},
         {"race", "garage", "again"},
         "tuning/analytics/bad: _keys.2 'PLAYED_RACE' is given twice; the map is not loaded"},
    };
    for (const Case& c : cases) {
        AnalyticsSystem::Reset();
        // Both cases share the test's folder, so the journal is removed to let Sent count this
        // case's events only.
        fs::remove(folder_ / engine::AnalyticsJournal::kFileName);
        auto apps = AppsFlyer(Map(c.keys, c.values, "tuning/analytics/bad"));
        auto flurry = Flurry(Map({"PLAYED_RACE"}, {"Race"}));
        IAnalyticsImplementation* all[] = {apps.get(), flurry.get()};
        AnalyticsSystem::Init(all);
        // Created after Init, so the single error counted below must come from the events: the map
        // is loaded on first use, and the second event does not report the failure again.
        LogCapture capture;
        AnalyticsSystem::LogEvent("PLAYED_RACE");
        AnalyticsSystem::LogEvent("PLAYED_RACE");
        EXPECT_EQ(capture.CountAt(LogLevel::Error), 1) << c.message;  // once, at the load
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message));
        const auto sent = Sent();
        // The broken map silences only its own back end; Flurry still sends both events.
        ASSERT_EQ(sent.size(), 2u) << c.message;
        EXPECT_EQ(sent[0]["sdk"], "Flurry");
        // Nothing is kept from a failed load, not even the first pair, which was well formed.
        EXPECT_FALSE(apps->_map->ContainsKey("PLAYED_RACE"));
    }
}

// Add refuses a key that exists, while Set inserts or overwrites; looking up an absent key gives a
// null pointer. After the edits the map holds A = "b" and Z = "z".
TEST(AnalyticsMapTest, EditsAndTheRoundTripThroughTheAuthoredLists) {
    AnalyticsMap map;
    EXPECT_TRUE(map.Add("A", "a"));
    EXPECT_FALSE(map.Add("A", "other"));
    EXPECT_EQ(*map["A"], "a");
    map.Set("A", "b");
    map.Set("B", "c");
    EXPECT_EQ(*map["A"], "b");
    EXPECT_EQ(map["C"], nullptr);
    EXPECT_TRUE(map.Remove("B"));
    EXPECT_FALSE(map.Remove("B"));
    map.Set("Z", "z");
    // Writes the edited contents back to the authored lists, so it must run before they are
    // copied. The copy in turn has no entries to look up until OnAfterDeserialize has built them.
    map.OnBeforeSerialize();
    AnalyticsMap copy;
    copy._keys = map._keys;
    copy._values = map._values;
    ASSERT_TRUE(copy.OnAfterDeserialize("copy"));
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_EQ(*copy["Z"], "z");
    EXPECT_TRUE(copy.ContainsKey("A"));
    copy.Clear();
    EXPECT_FALSE(copy.ContainsKey("A"));
}

// Calls the back end directly, without AnalyticsSystem. The double space after "LogEvent" and the
// newline after each parameter are part of the expected text.
TEST(EditorBackEnd, LogsTheKeyAndOneLinePerParameter) {
    EditorAnalyticsImplementation editor;
    LogCapture capture;
    editor.LogEvent("GARAGE_SELECT_SCREEN");
    engine::AnalyticsParameters p;
    p.Set("RaceNumber", "2");
    p.Set("CarUsed", "");
    editor.LogEvent("PLAYED_RACE", p);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Info, "EditorAnalyticsImplementation: LogEvent  'GARAGE_SELECT_SCREEN'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info,
                                 "EditorAnalyticsImplementation: LogEvent  'PLAYED_RACE' with "
                                 "parameters \nRaceNumber: 2\nCarUsed: \n"));
}

class StartUp : public testing_support::EngineFixture {
protected:
    void SetUp() override { AnalyticsSystem::Reset(); }
    void TearDown() override {
        EngineFixture::TearDown();
        AnalyticsSystem::Reset();
    }
};

TEST_F(StartUp, AReloadedStartUpFindsItsSurvivingPredecessorAndRemovesItself) {
    auto& first = engine::GameObject::Create("Analytics").AddComponent<AnalyticsInit>();
    // Set before the first frame runs, so that the start-up finds it; the editor back end it
    // brings in is the one implementation whose log line is checked at the end.
    first.developmentLogging = true;
    Frames(1);
    ASSERT_TRUE(AnalyticsSystem::HasInit());
    EXPECT_EQ(AnalyticsInit::Active(), &first);
    LogCapture capture;
    // What a reset's reload of the main scene brings: a fresh copy of the start-up object.
    auto& second = engine::GameObject::Create("Analytics").AddComponent<AnalyticsInit>();
    second.developmentLogging = true;
    // The object is expected to destroy itself during the next frames. The handle then reads as
    // null, whereas the reference second must not be used after that point.
    engine::Handle<engine::GameObject> copy(&second.gameObject());
    Frames(2);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(AnalyticsInit::Active(), &first);
    // Had the copy called Init, the system would have logged its "already been initialized" error,
    // so no error means that the copy withdrew before trying.
    EXPECT_EQ(capture.CountAt(LogLevel::Error), 0);
    EXPECT_FALSE(
        capture.Contains(LogLevel::Info, "Analytics Manager Initialized with 1 implementations!"));
    AnalyticsSystem::LogEvent("PLAYED_RACE");
    EXPECT_TRUE(
        capture.Contains(LogLevel::Info, "EditorAnalyticsImplementation: LogEvent  'PLAYED_RACE'"));
    // The start-up that goes away takes its back ends out of the fan-out.
    engine.DestroyImmediate(first.gameObject());
    EXPECT_FALSE(AnalyticsSystem::HasInit());
}

}  // namespace
