#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/spline/spline_sample.h"

namespace engine {

// A spline through control points, as a component. The curve is a centripetal Catmull-Rom
// spline through every point (open: it starts at the first point and ends at the last; the end
// tangents are those of the parabola through the three end points). Its
// percent runs from 0 at the first point to 1 at the last and is proportional to the distance
// along the curve, so percent 0.5 is half way by length and Travel is exact.
//
// Points live in the spline's space: Local (the default) means the object's local frame, so the
// curve moves, turns and scales with the object; World means fixed world positions. Every query
// answers in world space. The samples behind the queries (an arc-length table of SampleRate()
// intervals per curve piece) are rebuilt lazily, by the first query after the points change or
// after the object moves; RebuildImmediate() does it at once. Queries do not allocate, and a
// rebuild allocates only when the table grows.
class SplineComputer : public Component {
public:
    // Data files author the points ("points": [{"position": [...], ...}]), space and sample rate.
    static void Reflect(TypeBuilder<SplineComputer>& t);

    enum class Space { World, Local };

    static constexpr int kDefaultSampleRate = 32;
    // The arc-length table grows with points × sample rate: both are bounded so that a data
    // file cannot make a segment's first query build a table of millions of samples.
    static constexpr int kMaxSampleRate = 256;
    static constexpr int kMaxPoints = 4096;

    SplineComputer() = default;
    SplineComputer(const SplineComputer&) = default;

    // Control points, in the spline's space.
    Space GetSpace() const { return space_; }
    void SetSpace(Space space);
    int PointCount() const { return static_cast<int>(points_.size()); }
    const std::vector<SplinePoint>& GetPoints() const { return points_; }
    // The point at index; index is clamped to the points there are (a spline with no points
    // answers a default point).
    SplinePoint GetPoint(int index) const;
    void SetPoints(std::span<const SplinePoint> points);
    void SetPoints(const std::vector<SplinePoint>& points) { SetPoints(std::span(points)); }
    // Logs a warning and changes nothing for an index outside the points.
    void SetPoint(int index, const SplinePoint& point);
    void AddPoint(const SplinePoint& point);
    void ClearPoints();

    // Arc-length table intervals per curve piece (between two neighbouring points), at least 1.
    // More gives finer projection and percent mapping at the cost of rebuild time and memory.
    int SampleRate() const { return sample_rate_; }
    void SetSampleRate(int intervalsPerPiece);

    // Marks the samples out of date; the next query rebuilds them.
    void Rebuild() { dirty_ = true; }
    // Rebuilds the samples now (after the object was moved, say, so that the next query is
    // cheap).
    void RebuildImmediate();
    // Grows by one at every rebuild; a consumer that remembers it can tell when the curve (or
    // the object carrying it) has changed. Brings the samples up to date first.
    std::uint64_t SampleVersion() const;

    // Table samples: 0 without points, 1 with one point, else pieces x SampleRate() + 1.
    int SampleCount() const;
    // The percent of table sample index (clamped to the table); they rise from 0 to 1.
    double GetSamplePercent(int index) const;

    // The spline at percent (clamped to 0..1). Without points it answers a default sample;
    // with one point, that point everywhere.
    void Evaluate(double percent, SplineSample& result) const;
    SplineSample Evaluate(double percent) const {
        SplineSample s;
        Evaluate(percent, s);
        return s;
    }
    Vec3 EvaluatePosition(double percent) const;

    // The percent reached by moving distance world units from start (clamped to 0..1) in the
    // given direction along the spline; a negative distance moves the other way. The travel
    // stops at percent 0 and 1; moved receives the distance actually covered (never negative).
    double Travel(double start, double distance, SplineDirection direction, double& moved) const;
    double Travel(double start, double distance,
                  SplineDirection direction = SplineDirection::Forward) const {
        double moved = 0;
        return Travel(start, distance, direction, moved);
    }

    // Length in world units of the stretch between two percents (either order).
    double CalculateLength(double from = 0.0, double to = 1.0) const;

    // The sample nearest to a world point among the percents from..to (either order): a coarse
    // search over the table, then Newton steps on the curve itself.
    void Project(Vec3 point, SplineSample& result, double from = 0.0, double to = 1.0) const;
    SplineSample Project(Vec3 point, double from = 0.0, double to = 1.0) const {
        SplineSample s;
        Project(point, s, from, to);
        return s;
    }

private:
    // One curve piece between two points: position(t) = ((a t + b) t + c) t + d, t in 0..1.
    struct Piece {
        DVec3 a{0}, b{0}, c{0}, d{0};
    };
    // A sphere holding a piece's table samples (and so its chords), for the projection.
    struct Bounds {
        Vec3 center{0};
        float radius = 0;
    };

    void EnsureSamples() const;
    void BuildSamples() const;
    bool TransformChanged() const;
    double ParameterAtDistance(double distance) const;
    double DistanceAtParameter(double u) const;
    double PieceLength(int piece, double t0, double t1) const;
    void EvaluateParameter(double u, SplineSample& result) const;
    DVec3 PositionAt(double u) const;
    // Newton steps towards the point of the curve nearest target, u kept within lo..hi.
    double RefineProjection(const DVec3& target, double u, double lo, double hi) const;

    std::vector<SplinePoint> points_;
    Space space_ = Space::Local;
    int sample_rate_ = kDefaultSampleRate;

    // Samples, rebuilt from the points (kept across copies; a copy checks its own transform).
    mutable bool dirty_ = true;
    mutable Mat4 built_matrix_{1};
    mutable std::uint64_t version_ = 0;
    mutable std::vector<SplinePoint> world_points_;
    mutable std::vector<Piece> pieces_;
    mutable std::vector<double> node_distance_;  // arc length from the start at each node
    mutable std::vector<double> node_speed_;     // |d position / d u| at each node
    mutable std::vector<Vec3> node_position_;
    mutable std::vector<Bounds> piece_bounds_;
    mutable double length_ = 0;
    mutable double max_sag_ = 0;  // largest gap between a table chord and the curve
};

}  // namespace engine
