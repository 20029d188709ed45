#include "platform/app/run_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/frame_stats.h"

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

}  // namespace
