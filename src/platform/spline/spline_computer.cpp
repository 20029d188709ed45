/*
 * Turns control points into a smooth cubic curve and answers questions about it by percent of arc
 * length, so 0.5 means half the length. Setters only store values and mark the samples stale; the
 * sample queries go through EnsureSamples, so a const call can rewrite the shared caches. A
 * rebuild runs from points to world points, cubic pieces, a distance table, and finally sag and
 * bounding spheres, each stage reading the one before. Queries then go from percent to distance to
 * curve parameter u, whose whole part is the piece and whose fraction is t within it. The private
 * helpers that take u or a distance don't refresh anything and rely on the caller having done so.
 */
#include "platform/spline/spline_computer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/scalar.h"

namespace engine {

namespace {

// Five-point Gauss-Legendre rule on [-1, 1]: exact for polynomials up to degree 9, which makes
// the length of a table interval (the integral of a smooth speed) accurate to rounding.
constexpr double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                               0.9061798459386640};
// The weights pair with kGaussX by index and add up to 2, the width of [-1, 1]; PieceLength
// therefore scales its sum by half the interval.
constexpr double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                               0.2369268850561891, 0.2369268850561891};

DVec3 ToD(Vec3 v) {
    return DVec3(v);
}

// A NaN fails both comparisons and comes back unchanged.
double Clamp01d(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Knot spacing of the centripetal parametrisation: the square root of the chord length.
double KnotStep(const DVec3& a, const DVec3& b) {
    // A chord of 4 gives a step of 2, a chord of 9 gives 3. Coincident points give 0, and callers
    // divide by this, so they must guard against it.
    return std::sqrt(glm::length(b - a));
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// Leaves direction, normal and right as perpendicular unit vectors with a matching rotation. A new
// direction that is nearly zero is ignored and the current one kept, so a caller that reuses a
// sample has to put a sensible direction in first.
void SplineSample::SetDirectionAndNormal(Vec3 newDirection, Vec3 newNormal) {
    constexpr float kTiny = 1e-12f;
    if (glm::dot(newDirection, newDirection) > kTiny)
        direction = glm::normalize(newDirection);
    // Removes the part of the normal that runs along the direction: with direction (0, 0, 1), a
    // normal of (0, 1, 1) becomes (0, 1, 0). If nothing is left, the sample's current normal is
    // tried the same way.
    Vec3 n = newNormal - direction * glm::dot(newNormal, direction);
    if (glm::dot(n, n) <= 1e-10f)
        n = normal - direction * glm::dot(normal, direction);
    if (glm::dot(n, n) <= 1e-10f) {
        // Straight up or down with no usable normal: any perpendicular will do.
        n = glm::cross(direction, Vec3(1, 0, 0));
        // The cross product with X vanishes only when the direction itself runs along X, and then
        // Z is certain to work.
        if (glm::dot(n, n) <= 1e-10f)
            n = glm::cross(direction, Vec3(0, 0, 1));
    }
    normal = glm::normalize(n);
    // The operand order matters: normal (0, 1, 0) and direction (0, 0, 1) give right (1, 0, 0).
    // Swapped, the three columns would form a mirror image, which a quaternion can't represent.
    right = glm::cross(normal, direction);
    rotation = glm::normalize(glm::quat_cast(glm::mat3(right, normal, direction)));
}

// The stored coordinates are not converted; the same numbers are simply read in the other space
// from the next build on.
void SplineComputer::SetSpace(Space space) {
    if (space_ != space) {
        space_ = space;
        dirty_ = true;
    }
}

// Answers the point as stored, before any transform. The index is clamped, and without points the
// answer is a default point.
SplinePoint SplineComputer::GetPoint(int index) const {
    if (points_.empty())
        return {};
    return points_[static_cast<std::size_t>(std::clamp(index, 0, PointCount() - 1))];
}

void SplineComputer::SetPoints(std::span<const SplinePoint> points) {
    // The span must not view points_ itself, because assign may overwrite or free the memory it is
    // reading from.
    points_.assign(points.begin(), points.end());
    dirty_ = true;
}

// Unlike GetPoint, an index out of range is not clamped: it logs a warning and changes nothing.
void SplineComputer::SetPoint(int index, const SplinePoint& point) {
    if (index < 0 || index >= PointCount()) {
        Log::Warning("SplineComputer.SetPoint: index {0} is outside the {1} points", index,
                     PointCount());
        return;
    }
    points_[static_cast<std::size_t>(index)] = point;
    dirty_ = true;
}

void SplineComputer::AddPoint(const SplinePoint& point) {
    points_.push_back(point);
    dirty_ = true;
}

void SplineComputer::ClearPoints() {
    points_.clear();
    dirty_ = true;
}

void SplineComputer::SetSampleRate(int intervalsPerPiece) {
    // Clamping comes before the comparison, so asking for 0 when the rate is already 1 causes no
    // rebuild.
    const int rate = std::clamp(intervalsPerPiece, 1, kMaxSampleRate);
    if (rate != sample_rate_) {
        sample_rate_ = rate;
        dirty_ = true;
    }
}

// Builds even when nothing is stale, so the version goes up and anything comparing versions sees a
// change.
void SplineComputer::RebuildImmediate() {
    BuildSamples();
}

// Refreshes first, so that a pending edit or a moved transform already shows in the number a
// caller compares with the one it remembered.
std::uint64_t SplineComputer::SampleVersion() const {
    EnsureSamples();
    return version_;
}

int SplineComputer::SampleCount() const {
    EnsureSamples();
    // Neighbouring pieces share a node: three points at rate 10 make 2 x 10 + 1 = 21 samples.
    return static_cast<int>(node_distance_.size());
}

// Samples are evenly spaced in the curve parameter, not in length, so the percent has to come from
// the distance table. A curve without length answers 0 for any index.
double SplineComputer::GetSamplePercent(int index) const {
    EnsureSamples();
    if (node_distance_.size() < 2 || length_ <= 0)
        return 0.0;
    const int last = static_cast<int>(node_distance_.size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == last)
        return 1.0;
    return node_distance_[static_cast<std::size_t>(index)] / length_;
}

// Movement is found by comparing matrices exactly at query time. In world space the transform
// plays no part and can't make the samples stale.
bool SplineComputer::TransformChanged() const {
    return space_ == Space::Local && transform().LocalToWorld() != built_matrix_;
}

void SplineComputer::EnsureSamples() const {
    if (dirty_ || TransformChanged())
        BuildSamples();
}

void SplineComputer::BuildSamples() const {
    const std::size_t n = points_.size();
    // This copy is what TransformChanged compares against, so it must be the same matrix the
    // points are transformed with.
    built_matrix_ = space_ == Space::Local ? transform().LocalToWorld() : Mat4(1);
    const glm::mat3 linear(built_matrix_);

    world_points_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const SplinePoint& p = points_[i];
        SplinePoint& w = world_points_[i];
        // Size and colour are carried over as they are; the matrix acts on position and normal
        // only, so scaling the object doesn't scale the point sizes.
        w = p;
        if (space_ == Space::Local) {
            w.position = Vec3(built_matrix_ * Vec4(p.position, 1.0f));
            w.normal = linear * p.normal;
        }
        // A zero normal stays zero rather than being divided by its length; SetDirectionAndNormal
        // picks a replacement later.
        if (glm::dot(w.normal, w.normal) > 1e-12f)
            w.normal = glm::normalize(w.normal);
    }

    const std::size_t piece_count = n > 1 ? n - 1 : 0;
    pieces_.resize(piece_count);
    auto position = [&](std::size_t i) { return ToD(world_points_[i].position); };
    for (std::size_t k = 0; k < piece_count; ++k) {
        const DVec3 p1 = position(k);
        const DVec3 p2 = position(k + 1);
        Piece& piece = pieces_[k];
        const double d12 = KnotStep(p1, p2);
        // Coincident points get a constant piece that stays at p1, which avoids dividing by d12
        // below. The piece is kept so that piece indices still match point indices.
        if (d12 <= 1e-9) {
            piece = Piece{DVec3(0), DVec3(0), DVec3(0), p1};
            continue;
        }
        // Hermite tangents of the centripetal Catmull-Rom piece, scaled to t in 0..1. At the
        // ends, where there is no neighbour, the tangent is that of the parabola through the
        // first (last) three points in the same parametrisation, which keeps a curve drawn
        // through points on a circle on that circle right to its ends.
        DVec3 m1 = p2 - p1;
        // With only two points none of the branches below runs, both tangents stay the chord, a
        // and b come out zero and the piece is a straight line.
        DVec3 m2 = p2 - p1;
        if (k > 0) {
            const DVec3 p0 = position(k - 1);
            // A repeated neighbour would make the step 0. The floor keeps the divisions finite,
            // and the tangent then comes out close to zero, so the curve nearly stands still at
            // that point.
            const double d01 = std::max(KnotStep(p0, p1), 1e-9);
            // For points at 0, 1 and 2 on a line both steps are 1 and the tangent is 1 - 2/2 + 1 =
            // 1, the even speed one expects.
            m1 = d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12);
        } else if (n > 2) {
            const DVec3 p3 = position(2);
            const double d23 = KnotStep(p2, p3);
            if (d23 > 1e-9) {
                const DVec3 f12 = (p2 - p1) / d12, f23 = (p3 - p2) / d23;
                m1 = d12 * (f12 - (f23 - f12) / (d12 + d23) * d12);
            }
        }
        if (k + 2 < n) {
            const DVec3 p3 = position(k + 2);
            const double d23 = std::max(KnotStep(p2, p3), 1e-9);
            m2 = d12 * ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23);
        } else if (n > 2) {
            const DVec3 p0 = position(k - 1);
            const double d01 = KnotStep(p0, p1);
            if (d01 > 1e-9) {
                const DVec3 f01 = (p1 - p0) / d01, f12 = (p2 - p1) / d12;
                m2 = d12 * (f01 + (f12 - f01) / (d01 + d12) * (d01 + 2.0 * d12));
            }
        }
        // Converts the two end points and tangents to a t^3 + b t^2 + c t + d. At t = 0 this gives
        // p1 with slope m1; at t = 1 the four terms add up to p2, with slope m2.
        piece.a = 2.0 * p1 - 2.0 * p2 + m1 + m2;
        piece.b = -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2;
        piece.c = m1;
        piece.d = p1;
    }

    const std::size_t rate = static_cast<std::size_t>(sample_rate_);
    const std::size_t nodes = n == 0 ? 0 : (n == 1 ? 1 : piece_count * rate + 1);
    node_distance_.resize(nodes);
    node_speed_.resize(nodes);
    node_position_.resize(nodes);
    length_ = 0;
    if (n == 1) {
        node_distance_[0] = 0;
        node_speed_[0] = 0;
        node_position_[0] = world_points_[0].position;
    } else if (n > 1) {
        const double step = 1.0 / static_cast<double>(rate);
        double distance = 0;
        for (std::size_t i = 0; i < nodes; ++i) {
            // The last node has no piece starting at it: with two pieces at rate 10, node 20 would
            // fall in piece 2, so it is held to piece 1 at t = 1.
            const std::size_t k = std::min(i / rate, piece_count - 1);
            const double t = static_cast<double>(i - k * rate) * step;
            const Piece& p = pieces_[k];
            const DVec3 derivative = (3.0 * p.a * t + 2.0 * p.b) * t + p.c;
            if (i > 0) {
                // The interval is measured in the piece it lies in, which can differ from the
                // node's own: node 10 at rate 10 starts piece 1, but the interval before it runs
                // from t = 0.9 to 1 in piece 0.
                const std::size_t prev_k = (i - 1) / rate;
                const double t0 = static_cast<double>(i - 1 - prev_k * rate) * step;
                distance += PieceLength(static_cast<int>(prev_k), t0, t0 + step);
            }
            node_distance_[i] = distance;
            // Speed is distance per unit of u; ParameterAtDistance uses it for the slopes of its
            // first guess.
            node_speed_[i] = glm::length(derivative);
            node_position_[i] = Vec3(((p.a * t + p.b) * t + p.c) * t + p.d);
        }
        length_ = distance;
    }
    // How far the table's chords stand off the curve at most (checked at their middles).
    max_sag_ = 0;
    // PositionAt reads only the finished pieces and doesn't call EnsureSamples, which would
    // recurse here while the samples still count as stale.
    for (std::size_t i = 0; i + 1 < nodes && n > 1; ++i) {
        const double u_mid = (static_cast<double>(i) + 0.5) / static_cast<double>(rate);
        const DVec3 mid = 0.5 * (ToD(node_position_[i]) + ToD(node_position_[i + 1]));
        max_sag_ = std::max(max_sag_, glm::length(PositionAt(u_mid) - mid));
    }
    piece_bounds_.resize(piece_count);
    for (std::size_t k = 0; k < piece_count; ++k) {
        // Both end nodes are included, so the sphere holds all the piece's chords. The curve
        // itself may bulge out of it by the sag, which Project covers with its margin.
        Vec3 lo = node_position_[k * rate], hi = lo;
        for (std::size_t i = k * rate; i <= (k + 1) * rate; ++i) {
            lo = glm::min(lo, node_position_[i]);
            hi = glm::max(hi, node_position_[i]);
        }
        const Vec3 center = 0.5f * (lo + hi);
        float radius = 0;
        for (std::size_t i = k * rate; i <= (k + 1) * rate; ++i)
            radius = std::max(radius, glm::length(node_position_[i] - center));
        // A little slack for rounding, so a point on the chords is never pruned away.
        piece_bounds_[k] = {center, radius * 1.0001f + 1e-5f};
    }
    dirty_ = false;
    ++version_;
}

// Integrates speed over t0..t1 within one piece. At a constant speed of 3 from 0.2 to 0.6 the
// weighted sum is 6 and half is 0.2, giving 1.2. Equal bounds give 0.
double SplineComputer::PieceLength(int piece, double t0, double t1) const {
    const Piece& p = pieces_[static_cast<std::size_t>(piece)];
    const double half = 0.5 * (t1 - t0);
    const double mid = 0.5 * (t1 + t0);
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
        const double t = mid + half * kGaussX[i];
        sum += kGaussW[i] * glm::length((3.0 * p.a * t + 2.0 * p.b) * t + p.c);
    }
    return sum * half;
}

// Inverse of the arc-length table: within one interval the curve parameter is a cubic Hermite
// of the distance, matching the parameter and its slope (1 / speed) at both ends, so the
// mapping is accurate to the fourth power of the interval.
double SplineComputer::ParameterAtDistance(double distance) const {
    const std::size_t nodes = node_distance_.size();
    if (nodes < 2 || length_ <= 0)
        return 0.0;
    const double rate = static_cast<double>(sample_rate_);
    if (distance >= length_)
        return static_cast<double>(pieces_.size());
    if (distance <= 0)
        return 0.0;
    // Finds the last node at or before the distance. Where nodes share a distance, as on a piece
    // without length, it takes the last of them: for 0, 2, 2, 5 and distance 2 that is index 2,
    // whose interval has a length to divide by.
    auto it = std::upper_bound(node_distance_.begin(), node_distance_.end(), distance);
    std::size_t i = static_cast<std::size_t>(it - node_distance_.begin());
    i = std::clamp<std::size_t>(i, 1, nodes - 1) - 1;
    const double u0 = static_cast<double>(i) / rate;
    const double du = 1.0 / rate;
    const double h = node_distance_[i + 1] - node_distance_[i];
    if (h <= 0)
        return u0;
    const double t = Clamp01d((distance - node_distance_[i]) / h);
    // Slopes of (u - u0) / du against t; kept within 0..3 so the cubic stays monotonic even
    // where the speed nearly vanishes.
    auto slope = [&](double speed) { return speed * du > h / 3.0 ? h / (speed * du) : 3.0; };
    // At constant speed h equals speed x du, both slopes are 1 and the cubic reduces to g = t,
    // plain linear interpolation.
    const double m0 = slope(node_speed_[i]);
    const double m1 = slope(node_speed_[i + 1]);
    const double t2 = t * t, t3 = t2 * t;
    const double g = (-2 * t3 + 3 * t2) + (t3 - 2 * t2 + t) * m0 + (t3 - t2) * m1;
    double u = u0 + Clamp01d(g) * du;

    // Polish against the curve's own length: Newton steps kept inside the interval (bisecting
    // when a step would leave it). Usually the first check already passes.
    const std::size_t rate_i = static_cast<std::size_t>(sample_rate_);
    const std::size_t k = i / rate_i;
    const double t_node = static_cast<double>(i - k * rate_i) / rate;
    // The tolerance grows with the length, because rounding in the summed distances does too.
    const double tolerance = 1e-10 * (1.0 + length_);
    const Piece& p = pieces_[k];
    double lo = u0, hi = u0 + du;
    for (int iteration = 0; iteration < 8; ++iteration) {
        const double local = u - static_cast<double>(k);
        // Only the stretch from the interval's first node is integrated and added to the table's
        // distance. A positive residual means u lies too far along, so it becomes the upper bound.
        const double residual =
            node_distance_[i] + PieceLength(static_cast<int>(k), t_node, local) - distance;
        if (std::fabs(residual) <= tolerance)
            break;
        (residual > 0 ? hi : lo) = u;
        const double speed = glm::length((3.0 * p.a * local + 2.0 * p.b) * local + p.c);
        // The speed is the slope of length against u, hence the division. At zero speed next is
        // set to lo, which fails the test below and forces a bisection.
        double next = speed > 0 ? u - residual / speed : lo;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        u = next;
    }
    return u;
}

// The way back from ParameterAtDistance: the table supplies the distance to the node before u and
// PieceLength adds the rest.
double SplineComputer::DistanceAtParameter(double u) const {
    const std::size_t nodes = node_distance_.size();
    if (nodes < 2)
        return 0.0;
    const double rate = static_cast<double>(sample_rate_);
    const double scaled = std::clamp(u * rate, 0.0, static_cast<double>(nodes - 1));
    // Held to the last interval, so that u at the very end is measured as that whole interval.
    std::size_t i = std::min(static_cast<std::size_t>(scaled), nodes - 2);
    const std::size_t rate_i = static_cast<std::size_t>(sample_rate_);
    const std::size_t k = i / rate_i;
    const double t0 = static_cast<double>(i - k * rate_i) / rate;
    const double t = std::clamp(u - static_cast<double>(k), 0.0, 1.0);
    // u x rate can round up onto the next node and leave t a hair below t0; the max turns that
    // into zero length instead of a negative one.
    return node_distance_[i] + PieceLength(static_cast<int>(k), t0, std::max(t, t0));
}

// Needs at least one piece, since count - 1 would wrap around otherwise. A u equal to the piece
// count lands on the last piece at t = 1.
DVec3 SplineComputer::PositionAt(double u) const {
    const std::size_t count = pieces_.size();
    const std::size_t k = std::min(static_cast<std::size_t>(std::max(u, 0.0)), count - 1);
    const double t = std::clamp(u - static_cast<double>(k), 0.0, 1.0);
    const Piece& p = pieces_[k];
    return ((p.a * t + p.b) * t + p.c) * t + p.d;
}

// Fills in all but percent, which the callers set. Size, colour and normal are blended by t, not
// by distance, and there must be at least two points.
void SplineComputer::EvaluateParameter(double u, SplineSample& result) const {
    const std::size_t count = pieces_.size();
    const std::size_t k = std::min(static_cast<std::size_t>(std::max(u, 0.0)), count - 1);
    const double t = std::clamp(u - static_cast<double>(k), 0.0, 1.0);
    const Piece& p = pieces_[k];
    const SplinePoint& from = world_points_[k];
    const SplinePoint& to = world_points_[k + 1];

    result.position = Vec3(((p.a * t + p.b) * t + p.c) * t + p.d);
    DVec3 derivative = (3.0 * p.a * t + 2.0 * p.b) * t + p.c;
    constexpr double kStill = 1e-24;  // squared speed below which the curve stands still
    if (glm::dot(derivative, derivative) < kStill) {
        // Where the curve stands still (next to a repeated point) head along the chord, or,
        // on a piece of no length, the way the nearest piece with a length heads.
        derivative = ToD(to.position - from.position);
        // Earlier pieces are tried first, going backwards from k, and later ones only if none of
        // those has a length.
        for (std::size_t j = k; glm::dot(derivative, derivative) < kStill && j-- > 0;)
            derivative = ToD(world_points_[j + 1].position - world_points_[j].position);
        for (std::size_t j = k + 1; glm::dot(derivative, derivative) < kStill && j < count; ++j)
            derivative = ToD(world_points_[j + 1].position - world_points_[j].position);
    }
    // Normalised here, in double: next to a repeated point the speed can be far too small to
    // survive the trip to float.
    const double speed = glm::length(derivative);
    if (speed > 0)
        derivative /= speed;
    const float tf = static_cast<float>(t);
    result.size = from.size + (to.size - from.size) * tf;
    result.color = LerpColor(from.color, to.color, tf);
    // Resets what the caller's sample held. If all the points coincide the derivative is still
    // zero here, and SetDirectionAndNormal then keeps this forward direction.
    result.direction = Vec3(0, 0, 1);
    result.normal = Vec3(0, 1, 0);
    result.SetDirectionAndNormal(Vec3(derivative), from.normal + (to.normal - from.normal) * tf);
}

void SplineComputer::Evaluate(double percent, SplineSample& result) const {
    EnsureSamples();
    const double p = Clamp01d(percent);
    if (points_.empty()) {
        result = SplineSample{};
    } else if (points_.size() == 1) {
        const SplinePoint& only = world_points_[0];
        result = SplineSample{};
        result.position = only.position;
        result.size = only.size;
        result.color = only.color;
        // A single point has no heading, so the sample faces along Z and only its normal comes
        // from the point.
        result.SetDirectionAndNormal(Vec3(0, 0, 1), only.normal);
    } else {
        EvaluateParameter(ParameterAtDistance(p * length_), result);
    }
    // Set last, because the branches above either replace the whole sample or leave percent alone.
    result.percent = p;
}

Vec3 SplineComputer::EvaluatePosition(double percent) const {
    EnsureSamples();
    if (points_.empty())
        return Vec3(0);
    if (points_.size() == 1)
        return world_points_[0].position;
    // Skips the frame, size and colour work of Evaluate but maps the percent in the same way, so
    // both agree on the position.
    return Vec3(PositionAt(ParameterAtDistance(Clamp01d(percent) * length_)));
}

double SplineComputer::Travel(double start, double distance, SplineDirection direction,
                              double& moved) const {
    EnsureSamples();
    const double p0 = Clamp01d(start);
    moved = 0;
    if (length_ <= 0)
        return p0;
    const double sign = direction == SplineDirection::Forward ? 1.0 : -1.0;
    const double s0 = p0 * length_;
    // Travel stops at the ends: on a length of 10, going 3 forward from 0.9 moves from 9 to 10, so
    // moved is 1 and the answer 1. A negative distance goes against the given direction, while
    // moved stays positive.
    const double s1 = std::clamp(s0 + sign * distance, 0.0, length_);
    moved = std::fabs(s1 - s0);
    if (s1 >= length_)
        return 1.0;
    return Clamp01d(s1 / length_);
}

double SplineComputer::CalculateLength(double from, double to) const {
    EnsureSamples();
    // Percents already measure length, so no integration is needed: 0.25 to 0.75 of a curve of
    // length 8 is 4. The order of the bounds doesn't matter.
    return std::fabs(Clamp01d(to) - Clamp01d(from)) * length_;
}

// Slides u towards the nearest point of the curve within lo..hi. The start must lie in that range;
// the range may cross pieces, since the piece is looked up again on each pass. A step that
// increases the distance is not taken, so the result is no farther away than the start.
double SplineComputer::RefineProjection(const DVec3& target, double u, double lo, double hi) const {
    auto distance2 = [&](double v) {
        const DVec3 d = PositionAt(v) - target;
        return glm::dot(d, d);
    };
    double d2 = distance2(u);
    const std::size_t count = pieces_.size();
    for (int iteration = 0; iteration < 12; ++iteration) {
        const std::size_t k = std::min(static_cast<std::size_t>(std::max(u, 0.0)), count - 1);
        const double t = std::clamp(u - static_cast<double>(k), 0.0, 1.0);
        const Piece& p = pieces_[k];
        const DVec3 diff = ((p.a * t + p.b) * t + p.c) * t + p.d - target;
        const DVec3 d1 = (3.0 * p.a * t + 2.0 * p.b) * t + p.c;
        const DVec3 dd = 6.0 * p.a * t + 2.0 * p.b;
        // Half the slope of the squared distance; it is zero where the line to the target meets
        // the curve at a right angle.
        const double g = glm::dot(diff, d1);
        const double speed2 = glm::dot(d1, d1);
        // Where the curve stands still there is no slope to follow and the division below would
        // fail, so the current u is kept.
        if (speed2 <= 1e-18)
            break;
        const double curvature_term = speed2 + glm::dot(diff, dd);
        // Newton where the distance is locally convex, else a Gauss-Newton step (a descent);
        // halved until the distance drops.
        double step = curvature_term > 1e-12 ? -g / curvature_term : -g / speed2;
        double next = std::clamp(u + step, lo, hi);
        double next_d2 = distance2(next);
        // Up to eight halvings shrink the step to 1/256 of its size; if even that is no
        // improvement, the search ends.
        for (int halving = 0; halving < 8 && next_d2 > d2; ++halving) {
            step *= 0.5;
            next = std::clamp(u + step, lo, hi);
            next_d2 = distance2(next);
        }
        if (next_d2 > d2)
            break;
        const bool settled = std::fabs(next - u) < 1e-13;
        u = next;
        d2 = next_d2;
        if (settled)
            break;
    }
    return u;
}

void SplineComputer::Project(Vec3 point, SplineSample& result, double from, double to) const {
    EnsureSamples();
    const double lo_percent = Clamp01d(std::min(from, to));
    const double hi_percent = Clamp01d(std::max(from, to));
    if (points_.size() < 2 || length_ <= 0) {
        // Without length all percents share one place, so the lower bound answers for the range.
        Evaluate(lo_percent, result);
        return;
    }
    const double u_lo = ParameterAtDistance(lo_percent * length_);
    const double u_hi = ParameterAtDistance(hi_percent * length_);
    const double rate = static_cast<double>(sample_rate_);
    const std::size_t rate_i = static_cast<std::size_t>(sample_rate_);
    const std::size_t nodes = node_position_.size();
    // With u from 1.23 to 1.47 at rate 10, first is 12 and last is 15, covering intervals 12 to
    // 14. The limits leave at least one interval even when both ends coincide.
    const std::size_t first = std::min(static_cast<std::size_t>(u_lo * rate), nodes - 2);
    const std::size_t last = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(u_hi * rate)), first + 1, nodes - 1);

    // Coarse: distances to the table's chords. The chords stand off the curve by at most
    // max_sag_, so every interval whose chord comes within that of the best one may hold the
    // nearest point; the few nearest such intervals are kept as candidates. Pieces are visited
    // nearest bounding sphere first, and a piece whose sphere lies farther than the best chord
    // plus the margin is skipped.
    struct Candidate {
        double distance;
        double u;
        std::size_t interval;
    };
    constexpr std::size_t kMaxCandidates = 8;
    Candidate candidates[kMaxCandidates];
    std::size_t candidate_count = 0;
    double best = std::numeric_limits<double>::infinity();
    // Twice the sag, because the best chord and the rival chord can each be off by one sag: with a
    // best of 5 and a sag of 0.1, a chord at 5.2 may still hold the nearest point.
    const double margin = 2.0 * max_sag_ + 1e-6;
    auto consider = [&](double distance, double u, std::size_t interval) {
        if (distance > best + margin)
            return;
        best = std::min(best, distance);
        if (candidate_count < kMaxCandidates) {
            candidates[candidate_count++] = {distance, u, interval};
            return;
        }
        // When the list is full, the farthest entry gives way to a nearer one.
        std::size_t worst = 0;
        for (std::size_t c = 1; c < kMaxCandidates; ++c) {
            if (candidates[c].distance > candidates[worst].distance)
                worst = c;
        }
        if (distance < candidates[worst].distance)
            candidates[worst] = {distance, u, interval};
    };
    auto search = [&](std::size_t from_i, std::size_t to_i) {
        double previous = std::numeric_limits<double>::infinity();
        for (std::size_t i = from_i; i < to_i; ++i) {
            const Vec3 a = node_position_[i];
            const Vec3 ab = node_position_[i + 1] - a;
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 0 ? Clamp01(glm::dot(point - a, ab) / len2) : 0.0f;
            const double d = glm::length(point - (a + ab * t));
            // Only where the chord distance stops falling: neighbours of one dip share it.
            const bool next_is_nearer = [&] {
                // The look-ahead ends with the searched range, which also keeps node i + 2 inside
                // the table.
                if (i + 1 >= to_i)
                    return false;
                const Vec3 b = node_position_[i + 1];
                const Vec3 bc = node_position_[i + 2] - b;
                const float l2 = glm::dot(bc, bc);
                const float s = l2 > 0 ? Clamp01(glm::dot(point - b, bc) / l2) : 0.0f;
                return glm::length(point - (b + bc * s)) < d;
            }();
            // For chord distances 5, 3, 4, 2, 6 only the dips at 3 and 2 are offered, which saves
            // the few candidate slots for separate places on the curve.
            if (d <= previous && !next_is_nearer)
                consider(d, std::clamp((static_cast<double>(i) + t) / rate, u_lo, u_hi), i);
            previous = d;
        }
    };
    auto sphere_distance = [&](std::size_t k) {
        // A lower bound on the distance to the piece's chords; a point inside the sphere gets 0,
        // so that piece is not pruned.
        const double d = glm::length(point - piece_bounds_[k].center) - piece_bounds_[k].radius;
        return d > 0 ? d : 0.0;
    };
    auto search_piece = [&](std::size_t k) {
        search(std::max(first, k * rate_i), std::min(last, (k + 1) * rate_i));
    };
    const std::size_t k_first = first / rate_i;
    // last is the end node of the final interval, hence the - 1: node 20 at rate 10 closes
    // interval 19, which belongs to piece 1.
    const std::size_t k_last = (last - 1) / rate_i;
    std::size_t k_near = k_first;
    double near_distance = std::numeric_limits<double>::infinity();
    for (std::size_t k = k_first; k <= k_last; ++k) {
        const double d = sphere_distance(k);
        if (d < near_distance) {
            near_distance = d;
            k_near = k;
        }
    }
    // Searching the likeliest piece first brings best down early, and the loop below can then skip
    // more of the others.
    search_piece(k_near);
    for (std::size_t k = k_first; k <= k_last; ++k) {
        if (k != k_near && sphere_distance(k) <= best + margin)
            search_piece(k);
    }

    // Fine: each candidate refined on the curve itself, within its neighbouring intervals.
    const DVec3 target = ToD(point);
    double best_u = candidate_count > 0 ? candidates[0].u : u_lo;
    double best_d2 = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < candidate_count; ++c) {
        // An entry accepted while best was still large may have fallen out of the margin since.
        if (candidates[c].distance > best + margin)
            continue;
        const double i = static_cast<double>(candidates[c].interval);
        // One interval of room on either side, as the curve's nearest point may lie just past a
        // node: interval 12 at rate 10 is refined within 1.1 to 1.4, cut to the requested range.
        const double lo = std::max(u_lo, (i - 1.0) / rate);
        const double hi = std::min(u_hi, (i + 2.0) / rate);
        const double u = RefineProjection(target, candidates[c].u, lo, hi);
        const DVec3 d = PositionAt(u) - target;
        const double d2 = glm::dot(d, d);
        if (d2 < best_d2) {
            best_d2 = d2;
            best_u = u;
        }
    }

    EvaluateParameter(best_u, result);
    // u is turned back into length before it becomes a percent, and the clamp stops rounding from
    // pushing it outside the range asked for.
    result.percent = std::clamp(DistanceAtParameter(best_u) / length_, lo_percent, hi_percent);
}

void SplineComputer::Reflect(TypeBuilder<SplineComputer>& t) {
    t.Name("SplineComputer").Namespace("engine").Base<Component>();
    // The properties write through the setters, so a value loaded by reflection marks the samples
    // stale just as a call from code does.
    t.Property(
        "points", [](const SplineComputer& s) { return s.GetPoints(); },
        [](SplineComputer& s, const std::vector<SplinePoint>& points) { s.SetPoints(points); });
    t.Property("sampleRate", &SplineComputer::SampleRate, &SplineComputer::SetSampleRate);
    t.Property(
        "worldSpace", [](const SplineComputer& s) { return s.GetSpace() == Space::World; },
        [](SplineComputer& s, bool world) { s.SetSpace(world ? Space::World : Space::Local); });
}

}  // namespace engine
