#include "platform/app/run_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/frame_stats.h"
#include "platform/app/memory_sampler.h"

namespace {

TEST(RunReport, DottedKeysNestAndProvidersAddTheirFigures) {
    engine::RunReport report;
    report.Set("frames", 10);
    report.Set("frame_ms.median", 1.5);
    report.AddProvider([](engine::RunReport& r) { r.Set("road.segments_passed", 4); });
    report.RunProviders();
    auto json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json["frames"], 10);
    EXPECT_DOUBLE_EQ(json["frame_ms"]["median"].get<double>(), 1.5);
    EXPECT_EQ(json["road"]["segments_passed"], 4);
}

TEST(RunReport, UnwritablePathFails) {
    engine::RunReport report;
    EXPECT_FALSE(report.WriteFile("/nonexistent-folder/r.json"));
}

TEST(FrameStats, PercentilesByNearestRank) {
    engine::FrameStats stats;
    EXPECT_EQ(stats.Median(), 0);
    for (int i = 100; i >= 1; --i)
        stats.Record(i);
    EXPECT_DOUBLE_EQ(stats.Median(), 50);
    EXPECT_DOUBLE_EQ(stats.Percentile(99), 99);
    EXPECT_DOUBLE_EQ(stats.Max(), 100);
    EXPECT_DOUBLE_EQ(stats.Percentile(0), 1);
}

// Start-up frames (the first level's load) are kept out of the play figures, which split the
// update from the render.
TEST(FrameTimings, StartupFramesStayApartFromPlay) {
    engine::FrameTimings timings;
    timings.Record(0.5, 40.0, 90.0);  // loading
    for (int i = 0; i < 100; ++i)
        timings.Record(engine::FrameTimings::kStartupSeconds + i, i == 50 ? 2.0 : 0.1, 5.0);
    engine::RunReport report;
    timings.Report(report);
    auto json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json["startup"]["frames"], 1);
    EXPECT_DOUBLE_EQ(json["startup"]["update_ms_max"].get<double>(), 40.0);
    EXPECT_DOUBLE_EQ(json["update_ms"]["max"].get<double>(), 2.0);
    EXPECT_NEAR(json["update_ms"]["median"].get<double>(), 0.1, 1e-6);
    EXPECT_NEAR(json["update_ms"]["mean"].get<double>(), (99 * 0.1 + 2.0) / 100, 1e-6);
    EXPECT_DOUBLE_EQ(json["update_ms"]["max_at_game_seconds"].get<double>(),
                     engine::FrameTimings::kStartupSeconds + 50);
    EXPECT_EQ(json["update_ms"]["frames_over_1ms"], 1);
    EXPECT_DOUBLE_EQ(json["render_ms"]["p99"].get<double>(), 5.0);
}

// Memory is sampled every ten seconds of game time whatever the frame rate, and only frames after
// the first minute count towards the settled allocations.
TEST(MemorySampler, SamplesEveryTenSecondsAndCountsAllocationsOnceSettled) {
    engine::MemorySampler sampler(120);
    for (int frame = 1; frame <= 3600; ++frame)  // two minutes at 30 frames a second
        sampler.AfterFrame(frame / 30.0, frame % 100 == 0 ? 3 : 0);
    engine::RunReport report;
    sampler.Report(report);
    auto json = nlohmann::json::parse(report.ToJson());
    const auto& samples = json["memory"]["samples"];
    ASSERT_EQ(samples.size(), 13u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i]["game_seconds"], static_cast<int>(i) * 10);
        EXPECT_GT(samples[i]["resident_bytes"].get<std::int64_t>(), 0);
        EXPECT_GT(samples[i]["heap_bytes"].get<std::int64_t>(), 0);
    }
    // Frames 1800..3600 lie after the first minute; every hundredth allocates three times.
    EXPECT_EQ(json["heap"]["frames_after_first_minute"], 1801);
    EXPECT_EQ(json["heap"]["allocating_frames_after_first_minute"], 19);
    EXPECT_EQ(json["heap"]["allocations_after_first_minute"], 57);
    EXPECT_GT(json["memory"]["heap_peak_bytes"].get<std::int64_t>(), 0);
    EXPECT_GT(json["memory"]["resident_growth"].get<double>(), 0.5);
}

}  // namespace
