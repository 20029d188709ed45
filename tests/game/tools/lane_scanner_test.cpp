// The autopilot's eyes: what each lane ahead holds, from ray casts against tagged triggers
// and the road.
#include "game/tools/lane_scanner.h"

#include "game/road/road_mesh.h"
#include "platform/spline/spline_computer.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

constexpr float kNothing = LaneView::kNothing;

class Scanning : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        MakeToolsLevel(4);
    }
    const std::array<LaneView, 3>& Scan() { return scanner.Scan(*car); }

    LaneScanner scanner;
};

using testing_support::PrintTo;

struct SeenCase {
    const char* name;
    const char* tag;
    float x;  // where the box stands across the road
    float z;  // and along it
    int lane;
    float hazard, jump, crown;  // expected distances to the box's near face (or nothing)
};

class SeenInItsLane : public Scanning, public testing::WithParamInterface<SeenCase> {};

TEST_P(SeenInItsLane, AtItsDistanceAndNowhereElse) {
    const SeenCase c = GetParam();
    Put(c.tag, c.x, c.z);
    const auto& lanes = Scan();
    for (int lane = 0; lane < 3; ++lane) {
        SCOPED_TRACE(lane);
        const LaneView& view = lanes[static_cast<std::size_t>(lane)];
        EXPECT_FLOAT_EQ(view.offset, LaneScanner::kLaneOffsets[lane]);
        EXPECT_EQ(view.gap, kNothing);
        if (lane != c.lane) {
            EXPECT_EQ(view.hazard, kNothing);
            EXPECT_EQ(view.jump, kNothing);
            EXPECT_EQ(view.crowns, 0);
            continue;
        }
        // The box's near face is 1 unit before its centre.
        auto near = [](float expected, float seen) {
            if (expected == kNothing) {
                EXPECT_EQ(seen, kNothing);
            } else {
                EXPECT_NEAR(seen, expected, 0.05f);
            }
        };
        near(c.hazard, view.hazard);
        near(c.jump, view.jump);
        near(c.crown, view.crown);
        EXPECT_EQ(view.crowns, c.crown == kNothing ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, SeenInItsLane,
    testing::Values(SeenCase{"RockLeft", "Obstacle", -3, 20, 0, 19, kNothing, kNothing},
                    SeenCase{"RampMiddle", "Jump", 0, 12, 1, kNothing, 11, kNothing},
                    SeenCase{"CrownRight", "Gem", 3, 30, 2, kNothing, kNothing, 29},
                    // On the next segment: the look-ahead follows the road across the join.
                    SeenCase{"RockOnTheNextSegment", "Obstacle", 0, 44, 1, 43, kNothing, kNothing}),
    testing_support::CaseName());

TEST_F(Scanning, UntaggedBeyondRangeAndOwnVolumeAreNotSeen) {
    Put("Untagged", 0, 10);
    Put("Obstacle", 3, scanner.range + 10);
    // The car's own trigger volume sits on the first rays of the middle lane.
    const auto& lanes = Scan();
    for (const LaneView& view : lanes) {
        EXPECT_EQ(view.hazard, kNothing);
        EXPECT_EQ(view.crowns, 0);
    }
}

TEST_F(Scanning, ARockBesideTheCarStillBlocksItsLane) {
    // The car 10 units down the road, a rock level with its middle in the right lane:
    // steering into that lane now would sideswipe it.
    Put("Obstacle", 3, 10.0f);
    const RoadMesh* mesh = car->CurrentMesh();
    ASSERT_NE(mesh, nullptr);
    const double percent = mesh->Spline()->Travel(0.0, 10.0);
    const auto& lanes = scanner.Scan(mesh, percent, &car->gameObject());
    EXPECT_LE(lanes[2].hazard, 0.0f);
    EXPECT_GE(lanes[2].hazard, scanner.start);
    EXPECT_EQ(lanes[0].hazard, kNothing);
    EXPECT_EQ(lanes[1].hazard, kNothing);
}

TEST_F(Scanning, ABoxAcrossTwoLanesBlocksBoth) {
    Put("Obstacle", -1.5f, 15, engine::Vec3(4.5f, 2, 2));
    const auto& lanes = Scan();
    EXPECT_NEAR(lanes[0].hazard, 14, 0.05f);
    EXPECT_NEAR(lanes[1].hazard, 14, 0.05f);
    EXPECT_EQ(lanes[2].hazard, kNothing);
}

TEST_F(Scanning, CrownsInALineAreCounted) {
    for (float z : {10.0f, 16.0f, 22.0f})
        Put("Gem", 3, z, engine::Vec3(1, 1.5f, 1));
    const auto& lanes = Scan();
    EXPECT_EQ(lanes[2].crowns, 3);
    EXPECT_NEAR(lanes[2].crown, 9.5f, 0.05f);
}

TEST_F(Scanning, MissingRoadIsAGapInEveryLane) {
    SetSegmentSolid(1, false);  // the road from 30 to 60 units
    const auto& lanes = Scan();
    for (const LaneView& view : lanes) {
        EXPECT_GE(view.gap, 30.0f);
        EXPECT_LE(view.gap, 30.0f + scanner.step);
    }
}

TEST_F(Scanning, TheRoadsEndIsWhereTheLookStops) {
    // Four segments of 30: nothing exists beyond 120, so a box there is never looked for.
    scanner.range = 500;
    Put("Obstacle", 0, 119);
    Put("Obstacle", 3, 125);
    const auto& lanes = Scan();
    EXPECT_NEAR(lanes[1].hazard, 118, 0.05f);
    EXPECT_EQ(lanes[2].hazard, kNothing);
}

}  // namespace
}  // namespace tools_test
