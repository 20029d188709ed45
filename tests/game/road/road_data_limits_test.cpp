// Sizes in road data files that decide how much a segment builds: past their bounds they keep
// their defaults with an error, instead of making a load build millions of vertices or samples.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/serialize/asset_database.h"
#include "road_fixture.h"
#include "support/log_capture.h"

namespace road_test {
namespace {

using testing::HasSubstr;

// Uses a temporary directory as the asset root: a test writes JSON files into it and loads them
// through the database, so the limits are checked on the same path that real data takes.
class RoadDataLimits : public RoadFixture {
protected:
    void SetUp() override {
        // Registers the road types first, which the type names in the JSON files depend on.
        RoadFixture::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("drift-road-limits-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        assets = std::make_unique<engine::AssetDatabase>(root_.string());
    }
    void TearDown() override {
        // The database goes before the directory it reads from.
        assets.reset();
        std::filesystem::remove_all(root_);
    }
    // The name has no extension and may hold a folder, which is created because ofstream does not
    // make one. The stream is a temporary, so the file is closed, with its text written out, when
    // the statement ends; a second write to the same name replaces the first.
    void Write(const std::string& name, const std::string& text) {
        const auto path = root_ / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::vector<std::string> Errors(const testing_support::LogCapture& log) const {
        std::vector<std::string> out;
        for (const auto& e : log.Entries())
            if (e.level == engine::LogLevel::Error)
                out.push_back(e.message);
        return out;
    }

    std::unique_ptr<engine::AssetDatabase> assets;

private:
    std::filesystem::path root_;
};

TEST_F(RoadDataLimits, ARoadPieceOutsideItsSizesKeepsItsDefaults) {
    // Compared against a fresh object instead of fixed numbers, so the test still holds when a
    // default changes.
    const RoadPieceMesh defaults;
    struct Case {
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"rowSpacing", "0.00001"}, {"rowSpacing", "-1"}, {"length", "1e9"},
        {"length", "0"},           {"roadWidth", "1e7"}, {"shoulderWidth", "-3"},
    };
    int file = 0;
    for (const Case& c : cases) {
        const std::string name = "tuning/piece" + std::to_string(file++);
        // For the third row this makes {"type": "RoadPieceMesh", "fields": {"length": 1e9}}.
        Write(name, std::string(R"({"type": "RoadPieceMesh", "fields": {")") + c.field +
                        "\": " + c.value + "}}");
        testing_support::LogCapture log;
        auto piece = assets->Load<RoadPieceMesh>(name);
        ASSERT_TRUE(piece) << c.field;
        // Exactly one error, naming the field. The checks below cover all four sizes, so the
        // refused one must not disturb the others either.
        EXPECT_THAT(Errors(log), testing::ElementsAre(HasSubstr(c.field))) << c.field << c.value;
        EXPECT_EQ(piece->rowSpacing, defaults.rowSpacing);
        EXPECT_EQ(piece->length, defaults.length);
        EXPECT_EQ(piece->roadWidth, defaults.roadWidth);
        EXPECT_EQ(piece->shoulderWidth, defaults.shoulderWidth);
        // What the defaults build stays small.
        EXPECT_LT(piece->Build().positions.size(), 200u);
    }
}

TEST_F(RoadDataLimits, ASplineWithTooFineSamplingOrTooManyPointsKeepsItsDefaults) {
    std::string many_points = "[";
    // The <= writes kMaxPoints + 1 points, one more than allowed.
    for (int i = 0; i <= engine::SplineComputer::kMaxPoints; ++i)
        many_points +=
            std::string(i ? "," : "") + "{\"position\": [0, 0, " + std::to_string(i) + "]}";
    many_points += "]";
    struct Case {
        const char* label;
        std::string fields;
        const char* error;
    };
    const Case cases[] = {
        {"sample rate", R"({"sampleRate": 1000000})", "sampleRate"},
        {"points", R"({"points": )" + many_points + "}", "points"},
    };
    for (const Case& c : cases) {
        // Both rows write the same file, so each gets its own database and cannot be given what
        // the other row loaded.
        engine::AssetDatabase fresh(assets->Root());
        Write("templates/segment", R"({"object": {"name": "Segment", "components": [
            {"type": "SplineComputer", "fields": )" +
                                       c.fields + "}]}}");
        testing_support::LogCapture log;
        engine::GameObject* segment = fresh.LoadTemplate("templates/segment");
        ASSERT_NE(segment, nullptr) << c.label;
        EXPECT_THAT(Errors(log), testing::ElementsAre(HasSubstr(c.error))) << c.label;
        auto* spline = segment->GetComponent<engine::SplineComputer>();
        ASSERT_NE(spline, nullptr);
        EXPECT_EQ(spline->SampleRate(), engine::SplineComputer::kDefaultSampleRate) << c.label;
        // A list that is too long is dropped whole, not cut to the bound. The sample rate row
        // lists no points, so 0 holds there as well.
        EXPECT_EQ(spline->PointCount(), 0) << c.label;
    }
}

TEST_F(RoadDataLimits, CodeCannotAskForMoreSamplesThanTheBoundEither) {
    engine::GameObject& o = engine::GameObject::Create("spline");
    auto& spline = o.AddComponent<engine::SplineComputer>();
    // Unlike the loader, which falls back to the default, the setter clamps: 1 << 30 becomes the
    // maximum and -5 becomes 1.
    spline.SetSampleRate(1 << 30);
    EXPECT_EQ(spline.SampleRate(), engine::SplineComputer::kMaxSampleRate);
    spline.SetSampleRate(-5);
    EXPECT_EQ(spline.SampleRate(), 1);
}

}  // namespace
}  // namespace road_test
