/*
 * Checks how a placed object turns lane flags and grid steps into a position on a road segment,
 * and how a dragged position turns back into grid steps. Tests build a group with one object, give
 * the group a segment and a grid position, and then reset the object, which is the step that
 * computes its place. The static conversions between road coordinates and world positions are also
 * called directly, on straight, curved and turned segments. One grid step is 3 units, and on the
 * 9-unit road one lane is also 3 units, so expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/track/traffic_placement.h"
#include "support/log_capture.h"
#include "track_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using testing_support::LogCapture;
using track_test::TrackFixture;

class Placement : public TrackFixture {};

// The lanes are the complete set of laterals the object may answer, compared as exact floats.
struct LaneCase {
    PlacementPosition flags;
    int gridY;
    std::set<float> lanes;
};

// Without flags the lateral is the grid lane times a third of the road. With flags the grid lane
// is ignored, as the middle flag with grid lane 1 shows by giving 0, and several flags make the
// object pick among their lanes.
TEST_F(Placement, LaneFlagsAndGridLanesGiveTheirLaterals) {
    const float L = GObject::kLeftLane;
    const float R = GObject::kRightLane;
    const PlacementPosition M = PlacementPosition::Middle;
    const PlacementPosition Left = PlacementPosition::LeftLane;
    const PlacementPosition Right = PlacementPosition::RightLane;
    const LaneCase cases[] = {
        {PlacementPosition::None, -1, {-0.333333f}},
        {PlacementPosition::None, 0, {0.0f}},
        {PlacementPosition::None, 1, {0.333333f}},
        {Left, 1, {L}},
        {Right, -1, {R}},
        {M, 1, {0.0f}},
        {Left | Right, 0, {L, R}},
        {Left | Right | M, 0, {L, R, 0.0f}},
    };
    Obstacle& group = MakeGroup({{}});
    GObject& object = *group.First();
    for (const LaneCase& c : cases) {
        object._placementFlag = c.flags;
        object._gridPositionY = c.gridY;
        // The pick varies between calls, so the answers are gathered into a set. If three lanes
        // are equally likely, the chance that 300 draws miss one is negligible, and a lane outside
        // the flags would show up as an extra entry.
        std::set<float> seen;
        for (int i = 0; i < 300; ++i)
            seen.insert(object.GetYPosition());
        EXPECT_EQ(seen, c.lanes) << "flags " << static_cast<int>(c.flags) << " grid " << c.gridY;
    }
    EXPECT_NE(GObject::kLeftLane, -GObject::kRightLane) << "the left value has one three less";
}

// Expected z is (10 + gridX) * 3 held between 0 and the segment's 150; x is gridY * 3; y is 1 plus
// the height. For gridX 3 and gridY 1 that is 13 * 3 = 39 along and 3 to the right.
struct GridCase {
    int gridX;
    int gridY;
    float height;
    Vec3 expected;
};

TEST_F(Placement, GridPositionsBecomeWorldPositionsAlongTheSegment) {
    RoadMesh& segment = MakeSegment(150);
    // The group's origin is 10 grid steps (30 units) along the segment.
    const GridCase cases[] = {
        {0, 0, 0, {0, 1, 30}},   // on the centre line, one unit above along the normal
        {-2, 0, 0, {0, 1, 24}},  // 6 units behind the origin
        {3, 1, 0, {3, 1, 39}},   // right lane: a third of the 9-unit road
        {1, -1, 2.5f, {-3, 3.5f, 33}}, {-20, 0, 0, {0, 1, 0}},  // beyond the start: clamped there
        {100, 0, 0, {0, 1, 150}},                               // beyond the end: clamped there
    };
    for (const GridCase& c : cases) {
        Obstacle& group =
            MakeGroup({{GObjectType::Obstacle, c.gridX, c.gridY}}, ObstacleType::Static, false);
        group.gameObject().SetActive(true);
        // The group needs its segment and grid position before it updates its own place, and the
        // object's reset then builds on that. Resetting earlier would work from a group that is
        // not yet on the road.
        group.SetMesh(&segment);
        group.SetGridPosition(10);
        group.UpdateObstaclePosition();
        GObject& object = *group.First();
        // The height is set before the reset because the reset is what turns it into a position.
        object._heightFromGround = c.height;
        object.Reset();
        const Vec3 p = object.transform().Position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.gridX << "," << c.gridY;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.gridX << "," << c.gridY;
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f) << c.gridX << "," << c.gridY;
        // The first road coordinate is the share of the segment's length, so z 39 on 150 units
        // gives 0.26. It is checked after clamping, so the cases beyond the ends give 0 and 1.
        EXPECT_NEAR(object.SplineCoordinates().x, c.expected.z / 150.0f, 1e-5f);
    }
}

TEST_F(Placement, RoadCoordinatesRoundTripOnACurve) {
    RoadMesh& segment = MakeCurvedSegment();
    // Capture starts after the curved segment is built, so the message checked at the end comes
    // from the conversions and not from making the segment.
    LogCapture log;
    for (float p : {0.1f, 0.35f, 0.5f, 0.8f}) {
        for (float l : {-0.333333f, 0.0f, 0.2f, 0.333333f}) {
            // Each pair of position along and lateral goes out to world space and back. On a curve
            // this holds only if both directions use the same frame at that point, which a
            // straight segment would not show.
            const Vec3 world = GObject::GetSplinePosition(&segment, Vec2(p, l), 0);
            const Vec2 back = GObject::GetSplineCordinates(&segment, world);
            EXPECT_NEAR(back.x, p, 1e-4f) << p << "," << l;
            EXPECT_NEAR(back.y, l, 1e-4f) << p << "," << l;
        }
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "size: 9"));
}

TEST_F(Placement, TheTwoFormsAgreeWithoutRotationAndTheGeneratorTurnsTheLateral) {
    RoadMesh& segment = MakeSegment(90);
    const Vec2 at(0.5f, 0.333333f);
    const Vec3 bySpline = GObject::GetSplinePosition(segment.Spline(), at, 1);
    const Vec3 byMesh = GObject::GetSplinePosition(&segment, at, 1);
    // One form takes just the spline and the other takes the generator, which can also turn the
    // cross-section. With no rotation set, the two have to land on the same point.
    EXPECT_NEAR(glm::distance(bySpline, byMesh), 0, 1e-4f);
    EXPECT_EQ(GObject::UpdateSplinePositionAndRotation(segment.Spline(), at, 1), bySpline);
    // Turned a quarter about the direction, the sideways offset points up or down instead and
    // the lift of one unit goes sideways; the height stays along the untouched normal.
    segment.rotation = 90;
    const Vec3 turned = GObject::GetSplinePosition(&segment, at, 1);
    // Before the turn this point is (3, 2, 45): 3 sideways, a lift of 1 plus a height of 1, and
    // half of 90 along. After it, x is 1 unit off centre and y is 4 or -2. Absolute values leave
    // the direction of the turn open.
    EXPECT_NEAR(turned.z, 45, 1e-3f);
    EXPECT_NEAR(std::abs(turned.x), 1, 1e-3f);
    EXPECT_NEAR(std::abs(turned.y - 1), 3, 1e-3f);
    const engine::Quat q = GObject::GetSplineRotation(&segment, Vec2(0.5f, 0));
    // Turning about the direction of travel leaves forward on the z axis and lays the object's up
    // along x; again either sign is accepted.
    EXPECT_NEAR(std::abs(glm::dot(q * Vec3(0, 0, 1), Vec3(0, 0, 1))), 1, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(q * Vec3(0, 1, 0), Vec3(1, 0, 0))), 1, 1e-4f);
}

TEST_F(Placement, WithoutAGeneratorTheConversionsLogAndAnswerTheOrigin) {
    LogCapture log;
    // The null pointer carries a type because both overloads take a pointer, and a bare nullptr
    // could not choose between them.
    const engine::MeshGenerator* none = nullptr;
    // The height of 3 is dropped as well: the answer is the plain origin and not a point above it.
    EXPECT_EQ(GObject::GetSplinePosition(none, Vec2(0.5f, 0.2f), 3), Vec3(0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "mesh not setup!"));
}

TEST_F(Placement, WithoutAParentOrSegmentNothingMoves) {
    Obstacle& group = MakeGroup({{GObjectType::Obstacle, 2, 0}}, ObstacleType::Static, false);
    group.gameObject().SetActive(true);
    GObject& object = *group.First();
    // A position that no placement here would produce, so any move by the resets shows.
    object.transform().SetPosition(Vec3(5, 5, 5));
    object.Reset();  // the group has no segment
    EXPECT_EQ(object.transform().Position(), Vec3(5, 5, 5));
    // With no parent the object has nowhere to get a segment or spline from, so both lookups
    // answer null and the reset leaves it alone.
    object.SetParentObstacle(nullptr);
    object.Reset();
    EXPECT_EQ(object.transform().Position(), Vec3(5, 5, 5));
    EXPECT_EQ(object.Mesh(), nullptr);
    EXPECT_EQ(object.Computer(), nullptr);
}

// Records what the placed traffic object hands over.
class TrafficStandIn : public engine::Component, public TrafficPlacement {
public:
    void PlaceOnRoad(engine::SplineComputer* s, GObject* o, RoadMesh* m, double p,
                     Vec2 offset) override {
        spline = s;
        object = o;
        segment = m;
        percent = p;
        motionOffset = offset;
        ++calls;
    }
    engine::SplineComputer* spline = nullptr;
    GObject* object = nullptr;
    RoadMesh* segment = nullptr;
    // Starts outside the range 0 to 1, so a hand-over that did not happen cannot pass for a
    // position at the start of the road.
    double percent = -1;
    Vec2 motionOffset{0};
    int calls = 0;
};

TEST_F(Placement, ATrafficObjectHandsItsPlacementToTheCarOnItsDisplay) {
    RoadMesh& segment = MakeSegment(150);
    engine::GameObject& look = engine::GameObject::Create("car", &engine.TemplateScene());
    look.AddComponent<TrafficStandIn>();
    auto data = std::make_shared<ObstacleThemeData>();
    data->obstacleThemes.push_back({{engine::Handle<engine::GameObject>(&look)}});
    Obstacle& group = MakeGroup({{GObjectType::Traffic, 5, 1}}, ObstacleType::Traffic, false);
    group.gameObject().SetActive(true);
    group.SetMesh(&segment);
    GObject& object = *group.First();
    object.themeData = engine::AssetRef<ObstacleThemeData>(data, "tuning/traffic_looks");
    // The look must exist before the reset, since the reset passes the placement to a receiver
    // found on it.
    object.UpdateDisplayObject(true);
    object.Reset();
    // The record is read from the displayed copy, as the template's own component is not the one
    // that gets placed.
    auto* traffic = object.DisplayObject()->GetComponent<TrafficStandIn>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->calls, 1);
    EXPECT_EQ(traffic->spline, segment.Spline());
    EXPECT_EQ(traffic->object, &object);
    EXPECT_EQ(traffic->segment, &segment);
    // Five grid steps are 15 units, a tenth of the 150-unit segment, and grid lane 1 is an offset
    // of 3 units sideways.
    EXPECT_NEAR(traffic->percent, 15.0 / 150.0, 1e-6);
    EXPECT_NEAR(traffic->motionOffset.x, 3, 1e-4f);
    EXPECT_EQ(traffic->motionOffset.y, 0);
    // Other kinds keep their display to themselves.
    object._type = GObjectType::Obstacle;
    object.Reset();
    EXPECT_EQ(traffic->calls, 1);
}

struct DragCase {
    Vec3 dragged;
    int gridX;
    int gridY;
};

// The distance from the group's origin is rounded to whole units and then divided by the grid
// size, dropping the remainder: z 19.4 is 9.4 from the origin, becomes 9 and gives 3 steps.
// Sideways, one lane is added first so that the index runs from 0 to 2, and 1 is taken off at the
// end: 3.2 + 3 gives 6, index 2, lane 1.
TEST_F(Placement, ADraggedObjectSnapsBackToTheGrid) {
    Obstacle& group = MakeGroup({{}}, ObstacleType::Static, false);
    group.gameObject().SetActive(true);
    group.transform().SetPosition(Vec3(0, 0, 10));
    GObject& object = *group.First();
    const DragCase cases[] = {
        {{0, 0, 10}, 0, 0},        // on the origin: middle lane
        {{3.2f, 0, 19.4f}, 3, 1},  // z 9 -> 3 steps; x 6 -> lane index 2
        {{-3, 0, 22.5f}, 4, -1},   // 12.5 rounds to 12 (halves to even) -> 4 steps; x 0 -> left
        {{50, 0, 0}, 0, 1},        // behind the origin clamps to 0; far right clamps to the right
        {{-50, 0, 11}, 0, -1},
    };
    for (const DragCase& c : cases) {
        object._editorPosition = c.dragged;
        object.GridPositionMoved();
        EXPECT_EQ(object.GridPositionX(), c.gridX) << c.dragged.x << "," << c.dragged.z;
        EXPECT_EQ(object.GridPositionY(), c.gridY) << c.dragged.x << "," << c.dragged.z;
        // Without a segment the editor lays the grid out flat from the group's origin.
        const Vec3 expected(3.0f * static_cast<float>(c.gridY), 0,
                            10 + 3.0f * static_cast<float>(c.gridX));
        EXPECT_NEAR(glm::distance(object.transform().Position(), expected), 0, 1e-4f);
    }
    // Capture begins after the drag cases, so the single warning belongs to the zero grid size.
    LogCapture log;
    object._gridSize = 0;
    object.GridPositionMoved();
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1) << "a zero grid size cannot divide";
}

TEST_F(Placement, EditModeFollowsTheSegmentWhenThereIsOne) {
    RoadMesh& segment = MakeSegment(150);
    Obstacle& group = MakeGroup({{GObjectType::Obstacle, 2, 1}}, ObstacleType::Static, false);
    group.gameObject().SetActive(true);
    group.SetMesh(&segment);
    group.UpdateObstaclePosition();
    GObject& object = *group.First();
    object.UpdateEditModePosition();
    // Two steps along are 6 units and lane 1 is 3 to the right. The y of 1 is the lift above the
    // road, which the flat layout without a segment does not have.
    EXPECT_NEAR(glm::distance(object.transform().Position(), Vec3(3, 1, 6)), 0, 1e-3f);
}

TEST_F(Placement, CreationRecordsTheEditorPosition) {
    engine::GameObject& o = engine::GameObject::Create("rock");
    o.SetActive(false);
    // The position is set before the component is added and the object switched on, so it is
    // already there to be recorded.
    o.transform().SetPosition(Vec3(1, 2, 3));
    auto& object = o.AddComponent<GObject>();
    o.SetActive(true);
    EXPECT_EQ(object.EditorPosition(), Vec3(1, 2, 3));
}

}  // namespace
