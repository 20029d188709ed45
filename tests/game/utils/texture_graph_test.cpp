// The developer graph: how many values a series keeps, where values land in the texture (always
// inside it), and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/utils/texture_graph.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/debug_draw.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using com::kestrune::utils::TextureGraph;
using engine::Color;

// Tests a graph that plots coloured series of values into a square texture. Points are added to
// the series of a colour, Draw writes the pixels and submits an image to the debug drawing, and
// the tests read the pixel bytes back or ask Row where a value belongs. A series takes one column
// per value, oldest on the left, and row 0 is the bottom. The debug drawing is shared by the whole
// program, so the fixture clears it before and after each test.
class Graph : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::DebugDraw::Clear();
        engine::GameObject& camera = engine::GameObject::Create("MainCamera");
        // The tag marks this as the main camera of the scene, and it is in place before a test
        // creates a graph.
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::Camera>();
    }
    void TearDown() override {
        engine::DebugDraw::Clear();
        EngineFixture::TearDown();
    }
    // The graph gets one series for red and one for green, and points are later addressed by these
    // colours.
    TextureGraph& Make(int resolution, bool axis = false) {
        const Color colors[] = {Color::Red, Color::Green};
        TextureGraph* graph = TextureGraph::CreateGraph(resolution, axis, colors);
        EXPECT_NE(graph, nullptr);
        return *graph;
    }
    // Rows of column x that hold the colour (as 8-bit channels).
    static std::vector<int> RowsOf(const TextureGraph& g, int resolution, int x, Color c) {
        std::vector<int> rows;
        const auto& p = g.GraphPixels();
        for (int y = 0; y < resolution; ++y) {
            // Pixels are stored row by row with four bytes each. At resolution 8, column 3 of row
            // 2 starts at (2 * 8 + 3) * 4 = 76.
            const std::size_t i = (static_cast<std::size_t>(y) * resolution + x) * 4;
            // A pixel counts if its three colour bytes match and it is fully opaque, so a cleared
            // pixel is not taken for a point.
            if (p[i] == static_cast<std::uint8_t>(c.r * 255) &&
                p[i + 1] == static_cast<std::uint8_t>(c.g * 255) &&
                p[i + 2] == static_cast<std::uint8_t>(c.b * 255) && p[i + 3] == 255) {
                rows.push_back(y);
            }
        }
        return rows;
    }
};

TEST_F(Graph, ASeriesKeepsResolutionLessOneValuesNewestLast) {
    TextureGraph& g = Make(128);
    for (int i = 0; i < 200; ++i)
        g.AddDataPoint(Color::Red, static_cast<float>(i));
    // 128 columns keep 127 values, so of the 200 added the first 73 (0 to 72) are dropped and 73
    // is the oldest left.
    EXPECT_EQ(g.SeriesLength(Color::Red), 127);
    EXPECT_EQ(g.SeriesLength(Color::Green), 0);
    g.Draw();
    // Range 0..199: the oldest kept (73) in column 0, the newest (199) at the top of column 126.
    EXPECT_EQ(RowsOf(g, 128, 0, Color::Red), std::vector<int>{g.Row(73)});
    EXPECT_EQ(RowsOf(g, 128, 126, Color::Red), std::vector<int>{127});
    // 127 values fill columns 0 to 126, and the last column stays empty.
    EXPECT_TRUE(RowsOf(g, 128, 127, Color::Red).empty());
    ASSERT_EQ(engine::DebugDraw::ImageCount(), 1);
    EXPECT_EQ(engine::DebugDraw::ImageAt(0).width, 256.0f);
}

TEST_F(Graph, NonFinitePointsAreIgnored) {
    TextureGraph& g = Make(16);
    g.AddDataPoint(Color::Red, 4);
    g.AddDataPoint(Color::Red, std::numeric_limits<float>::quiet_NaN());
    g.AddDataPoint(Color::Red, std::numeric_limits<float>::infinity());
    g.AddDataPoint(Color::Red, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(g.SeriesLength(Color::Red), 1);
    EXPECT_EQ(g._maxY, 4.0f);
    // The minimum is 0 although the one accepted value is 4: the range takes in zero. So 4 maps to
    // the top row, 15, and 0 to row 0.
    EXPECT_EQ(g._minY, 0.0f);
    EXPECT_EQ(g.Row(4), 15);
    EXPECT_EQ(g.Row(0), 0);
}

struct RangeCase {
    std::string name;
    // An infinite bound on either side leaves that side to be set by the data, as in the "Open"
    // case.
    float fixedMin;
    float fixedMax;
    std::vector<float> values;
};

class Ranges : public Graph, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(Ranges, EveryPointLandsInsideTheTexture) {
    TextureGraph& g = Make(8, true);
    g.SetFixedMin(GetParam().fixedMin);
    g.SetFixedMax(GetParam().fixedMax);
    for (float v : GetParam().values)
        g.AddDataPoint(Color::Green, v);
    // Row must hold values outside the fixed range at the edges. In the "Clipped" case, -5 and 10
    // lie beyond -1 to 1 and still have to land in rows 0 to 7.
    for (float v : GetParam().values) {
        EXPECT_GE(g.Row(v), 0) << v;
        EXPECT_LE(g.Row(v), 7) << v;
    }
    g.Draw();  // writes only inside its pixels (the sanitizers check)
    int plotted = 0;
    // Adds up the green pixels of all eight columns. A value takes one pixel in its own column, so
    // the total equals the number of values; fewer would mean that a point was dropped or painted
    // over by the axis.
    for (int x = 0; x < 8; ++x)
        plotted += static_cast<int>(RowsOf(g, 8, x, Color::Green).size());
    EXPECT_EQ(plotted, static_cast<int>(GetParam().values.size()));
}

// The cases cover a range set by the data, values outside a fixed range, a minimum above the
// maximum, and a huge range in which equal values share one row. Its span of 2e30 still fits in a
// float.
INSTANTIATE_TEST_SUITE_P(Limits, Ranges,
                         ::testing::Values(RangeCase{"Open",
                                                     -std::numeric_limits<float>::infinity(),
                                                     std::numeric_limits<float>::infinity(),
                                                     {-5, 3, 10}},
                                           RangeCase{"Clipped", -1, 1, {-5, 0.5f, 10}},
                                           RangeCase{"MinAboveMax", 5, -5, {-7, 0, 7}},
                                           RangeCase{"AllZero", -1e30f, 1e30f, {0, 0, 0}}),
                         testing_support::CaseName());

TEST_F(Graph, TheAxisRowIsZerosRow) {
    TextureGraph& g = Make(11, true);
    g.AddDataPoint(Color::Red, -10);
    g.AddDataPoint(Color::Red, 10);
    g.Draw();
    const int axis = g.Row(0);
    // With rows 0 to 10 and a range of -10 to 10, zero sits at (0 + 10) / 20 * 10 = 5.
    EXPECT_EQ(axis, 5);
    const auto& p = g.GraphPixels();
    // The two red points take columns 0 and 1, so the axis is checked from column 2 on. It must be
    // opaque there and have no red in it.
    for (int x = 2; x < 11; ++x) {
        const std::size_t i = (static_cast<std::size_t>(axis) * 11 + x) * 4;
        EXPECT_EQ(p[i + 3], 255) << x;
        EXPECT_EQ(p[i], 0) << x;
    }
}

TEST_F(Graph, ResolutionsBelowTwoAreRefused) {
    testing_support::LogCapture log;
    const Color colors[] = {Color::Red};
    // A series keeps resolution less one values, so a resolution of 1 would leave room for none.
    // Refusal means a null result and one logged error per call.
    EXPECT_EQ(TextureGraph::CreateGraph(1, false, colors), nullptr);
    EXPECT_EQ(TextureGraph::CreateGraph(0, false, colors), nullptr);
    EXPECT_EQ(TextureGraph::CreateGraph(-3, false, colors), nullptr);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 3);
    TextureGraph* two = TextureGraph::CreateGraph(2, false, colors);
    ASSERT_NE(two, nullptr);
    two->AddDataPoint(Color::Red, 1);
    two->AddDataPoint(Color::Red, 2);
    // 2 is the smallest size accepted. It keeps a single value, so adding the second point pushes
    // out the first.
    EXPECT_EQ(two->SeriesLength(Color::Red), 1);
}

}  // namespace
