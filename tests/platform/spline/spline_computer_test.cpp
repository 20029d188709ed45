// The spline component against curves whose answers are known: straight lines and circle arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/spline/spline_computer.h"
#include "spline_test_helpers.h"
#include "support/allocation_counter.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::Color;
using engine::SplineComputer;
using engine::SplineDirection;
using engine::SplinePoint;
using engine::SplineSample;
using engine::Vec3;
using spline_test::Arc;
using spline_test::Distance;
using spline_test::Dot;
using spline_test::LinePoints;
using spline_test::VecNear;

// Each MakeSpline call puts a spline on a new object, so a test can hold several at once. Tests
// may query the spline straight away: the samples are brought up to date on demand, without a
// rebuild call.
class SplineTest : public testing_support::EngineFixture {
protected:
    SplineComputer& MakeSpline(const std::vector<SplinePoint>& points,
                               SplineComputer::Space space = SplineComputer::Space::Local) {
        auto& object = engine::GameObject::Create("spline");
        auto& spline = object.AddComponent<SplineComputer>();
        spline.SetSpace(space);
        spline.SetPoints(points);
        return spline;
    }
};

// ---- Straight lines: every answer is exact up to rounding. ----

using testing_support::PrintTo;

struct LineCase {
    const char* name;
    Vec3 start;
    Vec3 direction;  // unit
    // Measured from `start`, beginning at 0 and increasing, so the last entry is the length of the
    // line, which the tests read with back().
    std::vector<float> distances;
};

class StraightLine : public SplineTest, public ::testing::WithParamInterface<LineCase> {};

// The directions need unit length, as 0.6 * 0.6 + 0.8 * 0.8 = 1 has, or the distances would no
// longer be true lengths.
const LineCase kLines[] = {
    {"TwoPoints", Vec3(0), Vec3(0, 0, 1), {0, 100}},
    {"EvenlySpaced", Vec3(5, 1, -3), Vec3(1, 0, 0), {0, 10, 20, 30, 40}},
    // Uneven spacing makes the curve's own parameter run at a very uneven speed.
    {"Uneven", Vec3(-2, 0, 4), Vec3(0.6f, 0.0f, 0.8f), {0, 1, 10, 12, 40}},
    {"Climbing", Vec3(0), Vec3(0, 0.6f, 0.8f), {0, 3, 7, 8, 25, 26}},
};

INSTANTIATE_TEST_SUITE_P(Lines, StraightLine, ::testing::ValuesIn(kLines),
                         testing_support::CaseName());

// Percent must mean share of length, not of points. On "Uneven", p = 0.5 is 20 units along, at (-2
// + 12, 0, 4 + 16) = (10, 0, 20), though the middle one of its five points lies just 10 units
// along.
TEST_P(StraightLine, PercentIsDistanceAlongTheLine) {
    const LineCase& c = GetParam();
    const SplineComputer& spline = MakeSpline(LinePoints(c.start, c.direction, c.distances));
    const float length = c.distances.back();
    // The tolerance grows with the line, since float rounding does too: it is 0.01 for the
    // 100-unit case.
    EXPECT_NEAR(spline.CalculateLength(), length, 1e-4 * length);
    for (double p : {0.0, 0.013, 0.1, 0.37, 0.5, 0.77, 0.9, 0.999, 1.0}) {
        SCOPED_TRACE(p);
        const SplineSample s = spline.Evaluate(p);
        EXPECT_EQ(s.percent, p);
        EXPECT_TRUE(
            VecNear(s.position, c.start + c.direction * static_cast<float>(p * length), 1e-3f));
        EXPECT_TRUE(VecNear(s.direction, c.direction, 1e-5f));
        EXPECT_NEAR(Dot(s.normal, s.direction), 0.0f, 1e-5f);
        EXPECT_NEAR(spline.CalculateLength(0.0, p), p * length, 1e-3);
    }
    EXPECT_NEAR(spline.CalculateLength(0.25, 0.75), 0.5 * length, 1e-3);
    // Swapped bounds give the same positive length.
    EXPECT_NEAR(spline.CalculateLength(0.75, 0.25), 0.5 * length, 1e-3);
}

TEST_P(StraightLine, TravelCoversTheDistanceAsked) {
    const LineCase& c = GetParam();
    const SplineComputer& spline = MakeSpline(LinePoints(c.start, c.direction, c.distances));
    const double length = c.distances.back();
    // Starts at a value that no covered distance can have, so an out parameter left unwritten
    // would fail the check.
    double moved = -1;
    const double forward = spline.Travel(0.2, 0.3 * length, SplineDirection::Forward, moved);
    EXPECT_NEAR(forward, 0.5, 1e-6);
    EXPECT_NEAR(moved, 0.3 * length, 1e-9);
    // On a straight line the gap between two points equals the distance travelled, so the
    // positions can confirm the percent. This would not hold on a curve.
    EXPECT_NEAR(Distance(spline.EvaluatePosition(0.2), spline.EvaluatePosition(forward)),
                0.3 * length, 1e-3);
    const double back = spline.Travel(0.9, 0.4 * length, SplineDirection::Backward, moved);
    EXPECT_NEAR(back, 0.5, 1e-6);
    EXPECT_NEAR(moved, 0.4 * length, 1e-9);
}

TEST_P(StraightLine, ProjectionDropsAPerpendicular) {
    const LineCase& c = GetParam();
    const SplineComputer& spline = MakeSpline(LinePoints(c.start, c.direction, c.distances));
    const float length = c.distances.back();
    // A direction perpendicular to the line.
    Vec3 side = glm::cross(c.direction, Vec3(0, 1, 0));
    // For a vertical direction the cross product with +y is zero, and normalising it would divide
    // by zero. The +x axis is perpendicular to that direction and takes its place.
    if (Dot(side, side) < 1e-6f)
        side = Vec3(1, 0, 0);
    side = glm::normalize(side);
    for (float p : {0.0f, 0.15f, 0.6f, 1.0f}) {
        for (float away : {0.0f, 0.5f, 5.0f}) {
            SCOPED_TRACE(testing::Message() << "percent " << p << ", " << away << " away");
            const Vec3 on_line = c.start + c.direction * (p * length);
            // Moving a point away along the perpendicular must not shift its foot, so the same
            // percent is expected at 0, 0.5 and 5 units away.
            const SplineSample s = spline.Project(on_line + side * away);
            EXPECT_NEAR(s.percent, p, 1e-5);
            EXPECT_TRUE(VecNear(s.position, on_line, 1e-3f));
        }
    }
    // Beyond either end the nearest point is that end.
    EXPECT_EQ(spline.Project(c.start - c.direction * 7.0f + side).percent, 0.0);
    EXPECT_EQ(spline.Project(c.start + c.direction * (length + 3.0f)).percent, 1.0);
}

// ---- A circle arc drawn with many points. ----

class CircleArc : public SplineTest {
protected:
    // Must stay declared before `spline`, whose initialiser reads it: members are initialised in
    // order of declaration.
    Arc arc{20.0f, 90.0};
    // googletest makes a new fixture for each test, so a test that alters this spline, as
    // ACoarseTableStaysClose does, does not affect the others.
    SplineComputer& spline = MakeSpline(arc.Points(17));
};

TEST_F(CircleArc, LengthIsRadiusTimesAngle) {
    // The expected length is 20 * pi / 2 = 31.416, so the tolerance comes to about 0.003.
    EXPECT_NEAR(spline.CalculateLength(), arc.Length(), 1e-4 * arc.Length());
    EXPECT_NEAR(spline.CalculateLength(0.0, 0.5), arc.Length() / 2, 1e-4 * arc.Length());
}

TEST_F(CircleArc, SamplesLieOnTheCircleAtTheAngleMatchingTheirPercent) {
    // Running to 200 inclusive samples both ends, as 200 / 200.0 is exactly 1.
    for (int i = 0; i <= 200; ++i) {
        const double p = i / 200.0;
        SCOPED_TRACE(p);
        const SplineSample s = spline.Evaluate(p);
        // Two kinds of error are kept apart: leaving the circle, limited to 0.002 units, and
        // sitting at the wrong place along it, limited to 0.01 degrees, which is about 0.0035
        // units at radius 20.
        EXPECT_NEAR(arc.HorizontalRadiusOf(s.position), arc.radius, 2e-3f);
        EXPECT_NEAR(s.position.y, 0.0f, 1e-5f);
        // Uniform in length means uniform in angle on a circle.
        EXPECT_NEAR(arc.AngleOf(s.position), p * arc.degrees, 0.01);
    }
}

TEST_F(CircleArc, FrameIsTangentUpAndInward) {
    for (double p : {0.0, 0.21, 0.5, 0.83, 1.0}) {
        SCOPED_TRACE(p);
        const SplineSample s = spline.Evaluate(p);
        // The angle comes from the sampled position and not from p, so the frame is judged where
        // the sample really lies and a small error along the curve is not counted against it.
        const double angle = arc.AngleOf(s.position);
        EXPECT_TRUE(VecNear(s.direction, arc.HeadingAt(angle), 2e-3f));
        EXPECT_TRUE(VecNear(s.normal, Vec3(0, 1, 0), 1e-5f));
        // Turning right, the right vector points at the centre.
        const Vec3 inward = glm::normalize(arc.Center() - s.position);
        EXPECT_TRUE(VecNear(s.right, inward, 2e-3f));
        // The rotation carries the engine's axes onto the sample's frame.
        EXPECT_TRUE(VecNear(engine::Forward(s.rotation), s.direction, 1e-5f));
        EXPECT_TRUE(VecNear(engine::Up(s.rotation), s.normal, 1e-5f));
        EXPECT_TRUE(VecNear(engine::Right(s.rotation), s.right, 1e-5f));
    }
}

TEST_F(CircleArc, ProjectionOfOffCurvePointsFindsTheRadialFoot) {
    struct Probe {
        double angle;
        float radius;
    };
    // The probes lie both outside the circle (25, 21, 40) and inside it (15, 3). The expected
    // percent is angle / 90: 30 degrees gives 1/3 and 67.5 gives 0.75.
    for (const Probe probe : {Probe{30, 25.0f}, Probe{30, 15.0f}, Probe{67.5, 21.0f},
                              Probe{5, 3.0f}, Probe{89, 40.0f}}) {
        SCOPED_TRACE(testing::Message() << probe.angle << " deg at radius " << probe.radius);
        const Vec3 on_arc = arc.At(probe.angle);
        const Vec3 outward = glm::normalize(on_arc - arc.Center());
        // Sliding a point along the ray from the centre does not change which point of the circle
        // is nearest, so the foot is on_arc whatever the radius.
        const SplineSample s = spline.Project(arc.Center() + outward * probe.radius);
        EXPECT_NEAR(s.percent, probe.angle / arc.degrees, 1e-4);
        EXPECT_TRUE(VecNear(s.position, on_arc, 3e-3f));
        // The answer is the spline's own sample at that percent.
        EXPECT_TRUE(VecNear(spline.EvaluatePosition(s.percent), s.position, 1e-3f));
    }
}

TEST_F(CircleArc, ProjectionKeepsToTheRangeAsked) {
    // Raised straight up from the arc at 30 degrees, so without a range the foot would be at 30 /
    // 90 = 1/3.
    const Vec3 point = arc.At(30) + Vec3(0, 2, 0);
    // 1/3 lies outside 0.5 to 1.0, so the nearer bound is the answer, and swapped bounds mean the
    // same range. For 0.0 to 0.2 the nearer bound is the upper one, while a range that holds 1/3
    // changes nothing.
    EXPECT_NEAR(spline.Project(point, 0.5, 1.0).percent, 0.5, 1e-9);
    EXPECT_NEAR(spline.Project(point, 1.0, 0.5).percent, 0.5, 1e-9);
    EXPECT_NEAR(spline.Project(point, 0.0, 0.2).percent, 0.2, 1e-9);
    EXPECT_NEAR(spline.Project(point, 0.1, 0.9).percent, 1.0 / 3.0, 1e-4);
}

TEST_F(CircleArc, ACoarseTableStaysClose) {
    // The rate is changed on a finished spline with no rebuild call, so the next query has to pick
    // it up. Length keeps the tolerance used at the default rate; the angle may be off by 0.05
    // degrees where the default is held to 0.01.
    spline.SetSampleRate(2);
    EXPECT_NEAR(spline.CalculateLength(), arc.Length(), 1e-4 * arc.Length());
    for (double p : {0.1, 0.45, 0.8}) {
        const SplineSample s = spline.Evaluate(p);
        EXPECT_NEAR(arc.AngleOf(s.position), p * arc.degrees, 0.05);
    }
}

TEST_F(SplineTest, ProjectionIsNeverBeatenByADenseSearch) {
    // Long and short pieces side by side, turning back on themselves: the nearest point is
    // often on a piece other than the one whose middle is nearest.
    const std::vector<SplinePoint> points = {
        {Vec3(0, 0, 0)},  {Vec3(0, 0, 100)}, {Vec3(5, 0, 100.5f)}, {Vec3(6, 1, 60)},
        {Vec3(2, 0, 58)}, {Vec3(-8, 0, 70)}, {Vec3(-8, 3, 71)},
    };
    const SplineComputer& spline = MakeSpline(points);
    // The 20001 positions, both ends included, are worked out once and then searched for each of
    // the 300 trial points.
    constexpr int kDense = 20000;
    std::vector<Vec3> dense;
    for (int i = 0; i <= kDense; ++i)
        dense.push_back(spline.EvaluatePosition(static_cast<double>(i) / kDense));
    std::uint32_t seed = 12345;
    auto next = [&] {
        // The fixed seed gives the same sequence on each run, so a failure can be repeated.
        // Unsigned arithmetic wraps modulo 2^32 by definition, which this step relies on.
        seed = seed * 1664525u + 1013904223u;
        // Dropping 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives a value
        // from 0 up to but not including 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int trial = 0; trial < 300; ++trial) {
        // Covers x from -12 to 12, y from -2 to 4 and z from -5 to 105, a box slightly larger than
        // the one round the control points.
        const Vec3 point(-12 + 24 * next(), -2 + 6 * next(), -5 + 110 * next());
        float brute = std::numeric_limits<float>::infinity();
        for (const Vec3& d : dense)
            brute = std::min(brute, Distance(point, d));
        const SplineSample s = spline.Project(point);
        // The check is one-sided because the sampled minimum can only be at or above the true
        // distance, apart from rounding. Project may beat it but must not be farther away.
        EXPECT_LE(Distance(point, s.position), brute + 1e-4f) << spline_test::Text(point);
        EXPECT_TRUE(VecNear(spline.EvaluatePosition(s.percent), s.position, 1e-3f));
    }
}

// ---- Travel at the ends. ----

struct TravelCase {
    // May lie outside 0 to 1, in which case the journey is expected to begin at the nearer end.
    double start;
    // A negative distance goes against `direction`.
    double distance;
    SplineDirection direction;
    double percent;  // expected
    // The length really covered, which is positive even when `distance` is negative.
    double moved;    // expected
};

std::string Describe(const TravelCase& c) {
    auto number = [](double v) {
        // The sign is spelled out because a test name cannot hold a minus. Dropping it could give
        // two cases the same name, which googletest rejects. The cast cuts off fractions, so cases
        // need whole percents and whole distances to be told apart.
        return (v < 0 ? "minus " : "") + std::to_string(static_cast<int>(std::abs(v)));
    };
    return std::string(c.direction == SplineDirection::Forward ? "forward" : "backward") +
           " from " + number(c.start * 100) + " percent by " + number(c.distance);
}
// googletest finds this overload through the namespace of TravelCase and prints the description in
// failure messages in place of raw bytes.
void PrintTo(const TravelCase& c, std::ostream* os) {
    *os << Describe(c);
}

class TravelOnALine : public SplineTest, public ::testing::WithParamInterface<TravelCase> {};

// The line is 100 long, so units and percents match. Going -70 backward from 0.5 is 70 forward,
// which stops at 1.0 after 50. A start of -0.5 counts as 0, so 10 forward ends at 0.1; 1.5 counts
// as 1, so 10 back ends at 0.9.
INSTANTIATE_TEST_SUITE_P(Ends, TravelOnALine,
                         ::testing::Values(TravelCase{0.5, 30, SplineDirection::Forward, 0.8, 30},
                                           TravelCase{0.9, 30, SplineDirection::Forward, 1.0, 10},
                                           TravelCase{0.1, 30, SplineDirection::Backward, 0.0, 10},
                                           TravelCase{1.0, 5, SplineDirection::Forward, 1.0, 0},
                                           TravelCase{0.0, 5, SplineDirection::Backward, 0.0, 0},
                                           TravelCase{0.5, -20, SplineDirection::Forward, 0.3, 20},
                                           TravelCase{0.5, -70, SplineDirection::Backward, 1.0, 50},
                                           TravelCase{-0.5, 10, SplineDirection::Forward, 0.1, 10},
                                           TravelCase{1.5, 10, SplineDirection::Backward, 0.9, 10},
                                           TravelCase{0.25, 0, SplineDirection::Forward, 0.25, 0}),
                         [](const ::testing::TestParamInfo<TravelCase>& info) {
                             return testing_support::TestName(Describe(info.param));
                         });

TEST_P(TravelOnALine, StopsAtTheEndsAndReportsTheDistanceCovered) {
    const TravelCase& c = GetParam();
    // The points are unevenly spaced, so an answer worked out from point order and not from length
    // would miss the expected percents.
    const SplineComputer& spline = MakeSpline(LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 40, 60, 100}));
    double moved = -1;
    EXPECT_NEAR(spline.Travel(c.start, c.distance, c.direction, moved), c.percent, 1e-12);
    EXPECT_NEAR(moved, c.moved, 1e-9);
}

TEST_F(SplineTest, TravelReachesTheEndExactly) {
    // Percents built up from many small steps must still land on 1.0 itself.
    const SplineComputer& spline = MakeSpline(Arc{13.0f, 120.0}.Points(9));
    double p = 0;
    int steps = 0;
    // The step limit ends the loop if progress stalls just short of 1.0, so the test fails instead
    // of hanging.
    while (p < 1.0 && steps < 100000) {
        p = spline.Travel(p, 0.0123);
        ++steps;
    }
    EXPECT_EQ(p, 1.0);
    // The arc is about 27.23 long, and 27.23 / 0.0123 = 2213.6, so 2214 steps are expected. The
    // last one is cut short at the end, which is why the sum may differ from the length by up to
    // one step.
    EXPECT_NEAR(steps * 0.0123, spline.CalculateLength(), 0.0123);
}

// ---- The curve itself. ----

TEST_F(SplineTest, CurvePassesThroughEveryPointInOrder) {
    const std::vector<SplinePoint> points = {
        {Vec3(0, 0, 0)},  {Vec3(3, 0, 8)},    {Vec3(-4, 1, 12)}, {Vec3(-4.5f, 1, 13)},
        {Vec3(2, 0, 30)}, {Vec3(10, -2, 31)}, {Vec3(11, 0, 50)},
    };
    const SplineComputer& spline = MakeSpline(points);
    // Lies below the percent range, so the first point, at 0, passes the strict comparison.
    double previous = -1;
    for (const SplinePoint& point : points) {
        // The percents of the points are not known beforehand, so projection finds them. A foot on
        // the point itself shows that the curve passes through it, and rising percents show the
        // order.
        const SplineSample s = spline.Project(point.position);
        EXPECT_TRUE(VecNear(s.position, point.position, 1e-4f));
        EXPECT_GT(s.percent, previous);
        previous = s.percent;
    }
    EXPECT_EQ(spline.Project(points.front().position).percent, 0.0);
    EXPECT_EQ(spline.Project(points.back().position).percent, 1.0);
}

TEST_F(SplineTest, TableStepsAreEvenInLength) {
    // A curve with sharp and gentle stretches: equal percent steps must be equal arc lengths,
    // measured here by fine chords independently of the table.
    const std::vector<SplinePoint> points = {
        {Vec3(0, 0, 0)}, {Vec3(1, 0, 1)}, {Vec3(1, 0, 2)}, {Vec3(20, 0, 3)}, {Vec3(20, 5, 40)},
    };
    const SplineComputer& spline = MakeSpline(points);
    const double total = spline.CalculateLength();
    // A sum of chords approaches the arc length from below, so the chords must be fine enough for
    // the shortfall to stay within the 0.02 percent allowed.
    constexpr int kSteps = 50, kChords = 400;
    for (int i = 0; i < kSteps; ++i) {
        const double a = static_cast<double>(i) / kSteps;
        const double b = static_cast<double>(i + 1) / kSteps;
        double chords = 0;
        for (int k = 0; k < kChords; ++k) {
            chords += Distance(spline.EvaluatePosition(a + (b - a) * k / kChords),
                               spline.EvaluatePosition(a + (b - a) * (k + 1) / kChords));
        }
        // Each step is held against one fiftieth of the total, so a step through a sharp bend has
        // to be as long as one on a gentle stretch.
        EXPECT_NEAR(chords, total / kSteps, 2e-4 * total / kSteps) << "step " << i;
    }
}

// ---- Size, colour and normals. ----

TEST_F(SplineTest, SizeColourAndNormalBlendBetweenPoints) {
    std::vector<SplinePoint> points = LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 10, 20});
    // The points sit at percents 0, 0.5 and 1. Percent 0.25 is therefore halfway between the first
    // two, giving size (1 + 3) / 2 = 2 and equal parts of red and blue.
    points[0].size = 1;
    points[1].size = 3;
    points[2].size = 3;
    points[0].color = Color::Red;
    points[1].color = Color::Blue;
    points[2].color = Color::Blue;
    // Banked by 90 degrees at the end: the normal turns from up to right (+x).
    points[2].normal = Vec3(1, 0, 0);
    const SplineComputer& spline = MakeSpline(points);

    EXPECT_FLOAT_EQ(spline.Evaluate(0.0).size, 1.0f);
    EXPECT_FLOAT_EQ(spline.Evaluate(0.5).size, 3.0f);
    EXPECT_NEAR(spline.Evaluate(0.25).size, 2.0f, 1e-4f);
    EXPECT_EQ(spline.Evaluate(0.0).color, Color::Red);
    const Color mid = spline.Evaluate(0.25).color;
    EXPECT_NEAR(mid.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-4f);

    EXPECT_TRUE(VecNear(spline.Evaluate(0.5).normal, Vec3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(VecNear(spline.Evaluate(1.0).normal, Vec3(1, 0, 0), 1e-5f));
    // Halfway between (0, 1, 0) and (1, 0, 0). A plain average would be (0.5, 0.5, 0), which is
    // too short; the expected normal has unit length, with h = 0.707.
    const SplineSample banked = spline.Evaluate(0.75);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(VecNear(banked.normal, Vec3(h, h, 0), 1e-4f));
    // The right vector must follow the blended normal, so that the frame stays square while the
    // curve banks.
    EXPECT_TRUE(VecNear(banked.right, glm::cross(banked.normal, banked.direction), 1e-5f));
    EXPECT_TRUE(VecNear(engine::Up(banked.rotation), banked.normal, 1e-5f));
}

TEST_F(SplineTest, ASlantedNormalIsStraightenedAgainstTheDirection) {
    std::vector<SplinePoint> points = LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 10});
    // This normal has a part of -1 along the +z direction. Taking that part away leaves (0, 1, 0),
    // which is what the sample must report.
    points[0].normal = points[1].normal = Vec3(0, 1, -1);
    const SplineSample s = MakeSpline(points).Evaluate(0.5);
    EXPECT_TRUE(VecNear(s.normal, Vec3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(VecNear(s.right, Vec3(1, 0, 0), 1e-5f));
}

TEST_F(SplineTest, AVerticalSplineStillHasAFrame) {
    // With the direction along +y, an up normal has no part perpendicular to the line, so
    // straightening it would leave a zero vector. The checks ask for some perpendicular normal of
    // unit length, not for a particular one.
    const SplineSample s = MakeSpline(LinePoints(Vec3(0), Vec3(0, 1, 0), {0, 10})).Evaluate(0.5);
    EXPECT_TRUE(VecNear(s.direction, Vec3(0, 1, 0), 1e-5f));
    EXPECT_NEAR(Dot(s.normal, s.direction), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(s.normal, s.normal), 1.0f, 1e-5f);
    EXPECT_TRUE(VecNear(engine::Forward(s.rotation), s.direction, 1e-5f));
}

// ---- Moving the object and changing the points. ----

TEST_F(SplineTest, LocalSplineFollowsItsObject) {
    SplineComputer& spline = MakeSpline(LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 10, 30}));
    EXPECT_TRUE(VecNear(spline.EvaluatePosition(0.5), Vec3(0, 0, 15), 1e-3f));
    // Read after a query, so it belongs to samples that are already built. A higher number later
    // shows that they were built again.
    const auto version = spline.SampleVersion();

    engine::Transform& t = spline.transform();
    // The 90-degree turn about y carries +z onto +x, so the middle, 15 units along, goes to (100 +
    // 15, 5, -20).
    t.SetPositionAndRotation(Vec3(100, 5, -20), engine::Euler(0, 90, 0));
    // No rebuild call: the next query sees the move.
    const SplineSample s = spline.Evaluate(0.5);
    EXPECT_TRUE(VecNear(s.position, Vec3(115, 5, -20), 1e-3f));
    EXPECT_TRUE(VecNear(s.direction, Vec3(1, 0, 0), 1e-5f));
    EXPECT_TRUE(VecNear(s.right, Vec3(0, 0, -1), 1e-5f));
    EXPECT_GT(spline.SampleVersion(), version);
    // The point is 121 - 100 = 21 units along the 30-unit line, and 21 / 30 = 0.7. Its offsets in
    // y and z are sideways and do not count.
    EXPECT_NEAR(spline.Project(Vec3(121, 9, -22)).percent, 0.7, 1e-5);

    // Scale stretches the curve and its length with it.
    t.SetLocalScale(Vec3(2));
    // Doubling the scale gives 30 * 2 = 60. The start stays at the object's position, so the end
    // is at x = 100 + 60 = 160.
    EXPECT_NEAR(spline.CalculateLength(), 60.0, 1e-3);
    EXPECT_TRUE(VecNear(spline.EvaluatePosition(1.0), Vec3(160, 5, -20), 1e-3f));
}

TEST_F(SplineTest, ChildSplineFollowsAMovingParent) {
    auto& parent = engine::GameObject::Create("parent");
    SplineComputer& spline = MakeSpline(LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 10}));
    spline.transform().SetParent(&parent.transform(), false);
    // Builds the samples before the parent moves. Otherwise the first build would come after the
    // move, and a failure to notice it would stay hidden.
    spline.Evaluate(0.0);
    parent.transform().SetPosition(Vec3(0, 0, 50));
    EXPECT_TRUE(VecNear(spline.EvaluatePosition(0.0), Vec3(0, 0, 50), 1e-4f));
}

TEST_F(SplineTest, WorldSplineIgnoresItsObject) {
    SplineComputer& spline =
        MakeSpline(LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 10}), SplineComputer::Space::World);
    // Position, rotation and scale are all changed, so applying the object's transform would show
    // in the end point or in the length.
    spline.transform().SetPositionAndRotation(Vec3(7, 7, 7), engine::Euler(30, 40, 50));
    spline.transform().SetLocalScale(Vec3(3));
    EXPECT_TRUE(VecNear(spline.EvaluatePosition(1.0), Vec3(0, 0, 10), 1e-4f));
    EXPECT_NEAR(spline.CalculateLength(), 10.0, 1e-4);
}

TEST_F(SplineTest, RebuildImmediateLeavesNothingForTheNextQuery) {
    SplineComputer& spline = MakeSpline(LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 10}));
    spline.Evaluate(0.5);
    spline.transform().SetPosition(Vec3(0, 3, 0));
    spline.RebuildImmediate();
    // Read between the rebuild and the next query. If RebuildImmediate left the move pending, that
    // query would rebuild and the version would no longer match.
    const auto version = spline.SampleVersion();
    EXPECT_TRUE(VecNear(spline.EvaluatePosition(0.5), Vec3(0, 3, 5), 1e-4f));
    EXPECT_EQ(spline.SampleVersion(), version);
}

TEST_F(SplineTest, ChangedPointsChangeTheSamples) {
    SplineComputer& spline = MakeSpline(LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 10, 20}));
    EXPECT_NEAR(spline.CalculateLength(), 20.0, 1e-4);
    // No rebuild is asked for, so CalculateLength has to notice by itself that the samples are out
    // of date.
    spline.SetPoint(2, SplinePoint{Vec3(0, 0, 40)});
    EXPECT_NEAR(spline.CalculateLength(), 40.0, 1e-3);
    spline.AddPoint(SplinePoint{Vec3(0, 0, 50)});
    EXPECT_NEAR(spline.CalculateLength(), 50.0, 1e-3);
    EXPECT_TRUE(VecNear(spline.EvaluatePosition(1.0), Vec3(0, 0, 50), 1e-4f));

    testing_support::LogCapture log;
    // There are four points by now, so index 4 is one past the last. The call is refused with a
    // single warning, and both the points and the length stay as they were.
    spline.SetPoint(4, SplinePoint{Vec3(9, 9, 9)});
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
    EXPECT_EQ(spline.PointCount(), 4);
    EXPECT_NEAR(spline.CalculateLength(), 50.0, 1e-3);
}

// ---- Degenerate splines answer something sensible. ----

TEST_F(SplineTest, NoPointsOnePointAndRepeatedPoints) {
    // With no points, Travel hands back the start percent unchanged and Evaluate gives the origin.
    // The tolerance of 0 makes that comparison exact.
    SplineComputer& empty = MakeSpline({});
    EXPECT_EQ(empty.CalculateLength(), 0.0);
    EXPECT_EQ(empty.Travel(0.3, 5), 0.3);
    EXPECT_TRUE(VecNear(empty.Evaluate(0.5).position, Vec3(0), 0));
    EXPECT_EQ(empty.SampleCount(), 0);

    SplineComputer& single = MakeSpline({SplinePoint{Vec3(1, 2, 3)}});
    double moved = -1;
    EXPECT_EQ(single.Travel(0.0, 5, SplineDirection::Forward, moved), 0.0);
    // A single point leaves no distance to cover, so `moved` must be written as 0 and not left at
    // -1.
    EXPECT_EQ(moved, 0.0);
    EXPECT_TRUE(VecNear(single.Evaluate(0.7).position, Vec3(1, 2, 3), 0));
    EXPECT_TRUE(VecNear(single.Project(Vec3(50)).position, Vec3(1, 2, 3), 0));

    // A point given twice makes a piece of no length; the rest of the curve is unaffected,
    // and even at a repeated end point the spline still heads the way the curve runs.
    SplineComputer& repeated = MakeSpline(LinePoints(Vec3(0), Vec3(1, 0, 0), {0, 10, 10, 20, 20}));
    EXPECT_NEAR(repeated.CalculateLength(), 20.0, 1e-3);
    for (int i = 0; i <= 20; ++i) {
        const double p = i / 20.0;
        const SplineSample s = repeated.Evaluate(p);
        EXPECT_TRUE(VecNear(s.position, Vec3(static_cast<float>(20 * p), 0, 0), 1e-2f)) << p;
        EXPECT_TRUE(VecNear(s.direction, Vec3(1, 0, 0), 1e-4f)) << p;
    }
    EXPECT_NEAR(repeated.Project(Vec3(10, 0, 1)).percent, 0.5, 1e-4);
}

// ---- Queries run every frame, so they must not touch the heap. ----

TEST_F(SplineTest, QueriesAndSameSizeRebuildsDoNotAllocate) {
    SplineComputer& spline = MakeSpline(Arc{30.0f, 150.0}.Points(10));
    // Builds the samples before the window opens, so that later rebuilds with the same number of
    // points can use the memory already there.
    spline.RebuildImmediate();
    SplineSample s;
    // Gathers the results so that the compiler cannot drop the calls being measured.
    double sink = 0;
    {
        testing_support::AllocationWindow window;
        for (int i = 0; i < 200; ++i) {
            const double p = i / 199.0;
            spline.Evaluate(p, s);
            double moved = 0;
            sink += spline.Travel(p, 3.0, SplineDirection::Backward, moved) + moved;
            sink += spline.CalculateLength(p, 1.0);
            // The position sum is a temporary, so writing the answer back into s does not disturb
            // the input.
            spline.Project(s.position + Vec3(1, 2, 3), s);
            sink += s.percent;
        }
        // Moving the object rebuilds the samples into the same memory.
        spline.transform().SetPosition(Vec3(0, 0, 10));
        spline.Evaluate(0.5, s);
        // Replaces a point without changing the count, so this rebuild must also fit in the
        // existing memory.
        spline.SetPoint(3, SplinePoint{Vec3(5, 5, 5)});
        spline.Evaluate(0.5, s);
        EXPECT_EQ(window.Allocations(), 0u);
    }
    EXPECT_GT(sink, 0.0);
    // The counter works in this program.
    testing_support::AllocationWindow window;
    // Copying a vector that is not empty has to allocate, so a count above zero shows that the
    // earlier zero was a real measurement.
    std::vector<SplinePoint> copy = spline.GetPoints();
    EXPECT_GT(window.Allocations(), 0u);
}

}  // namespace
