/*
 * Turns a speed into motion along a spline and puts the object there. Update, FixedUpdate and
 * LateUpdate feed Advance, but just the one that matches updateMethod acts in a given setup.
 * Advance asks the spline's Travel for the new percent, raises the end events, then lets
 * RefreshPosition evaluate the sample and Place write the transform. SetSpline and SetPercent bump
 * placement_stamp_, which tells Advance that a listener relocated the follower during an event.
 */
#include "platform/spline/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace engine {

namespace {
// How many times one step may carry over to a new spline handed over by an end event.
constexpr int kMaxHandovers = 4;
}  // namespace

// The cached sample and the stamp start from their defaults, so a copy reports no result until its
// first RefreshPosition.
SplineFollower::SplineFollower(const SplineFollower& other)
    : Component(other),
      followSpeed(other.followSpeed),
      direction(other.direction),
      updateMethod(other.updateMethod),
      physicsMode(other.physicsMode),
      motion(other.motion),
      spline_(other.spline_),
      percent_(other.percent_) {}

void SplineFollower::SetSpline(SplineComputer* spline) {
    spline_ = spline;
    ++placement_stamp_;
    RefreshPosition();
}

double SplineFollower::ClampedPercent() const {
    return std::clamp(percent_, 0.0, 1.0);
}

void SplineFollower::SetPercent(double percent) {
    percent_ = percent;
    ++placement_stamp_;
    RefreshPosition();
}

void SplineFollower::Move(double distance) {
    Advance(distance);
}

void SplineFollower::Start() {
    RefreshPosition();
}

void SplineFollower::Update() {
    if (updateMethod == UpdateMethod::Update)
        Advance(static_cast<double>(followSpeed) * Time::DeltaTime());
}

void SplineFollower::FixedUpdate() {
    if (updateMethod == UpdateMethod::FixedUpdate)
        Advance(static_cast<double>(followSpeed) * Time::FixedDeltaTime());
}

void SplineFollower::LateUpdate() {
    if (updateMethod == UpdateMethod::LateUpdate)
        Advance(static_cast<double>(followSpeed) * Time::DeltaTime());
}

void SplineFollower::Advance(double distance) {
    double remaining = distance;
    for (int handover = 0; handover <= kMaxHandovers; ++handover) {
        SplineComputer* spline = spline_.Get();
        if (!spline || remaining == 0)
            break;
        // The sign picks the way and Travel gets the magnitude: a remaining of -5 with direction
        // Backward travels 5 units Forward.
        const SplineDirection way = remaining >= 0 ? direction : Opposite(direction);
        const double start = ClampedPercent();
        double moved = 0;
        percent_ = spline->Travel(start, std::fabs(remaining), way, moved);
        // moved is never negative, so it is taken off towards zero: -5 with 2 covered leaves -3.
        remaining = remaining >= 0 ? remaining - moved : remaining + moved;

        // Testing start as well keeps a follower resting at an end from raising the event again on
        // every step.
        Event* arrival = nullptr;
        if (way == SplineDirection::Forward && start < 1.0 && percent_ >= 1.0)
            arrival = &onEndReached;
        else if (way == SplineDirection::Backward && start > 0.0 && percent_ <= 0.0)
            arrival = &onBeginningReached;
        if (!arrival)
            break;
        // A counter notices even a listener that sets the same percent again. SetSpline alone
        // keeps the percent, so a forward follower also needs SetPercent to have room for the
        // remaining distance.
        const std::uint32_t stamp = placement_stamp_;
        arrival->Invoke();
        // Carry on only if a listener moved the follower somewhere else.
        if (placement_stamp_ == stamp)
            break;
    }
    RefreshPosition();
}

void SplineFollower::RefreshPosition() {
    SplineComputer* spline = spline_.Get();
    has_result_ = spline && spline->PointCount() > 0;
    if (!has_result_)
        return;
    spline->Evaluate(ClampedPercent(), result_);
    Place();
}

void SplineFollower::Place() {
    if (physicsMode != PhysicsMode::Transform)
        return;
    Transform& t = transform();
    const Vec3 position = result_.position + result_.right * (motion.offset.x * result_.size) +
                          result_.normal * motion.offset.y;
    Quat rotation = result_.rotation;
    // This looks at direction, not at the sign of the speed: a negative followSpeed with Forward
    // moves the object back without turning it.
    if (direction == SplineDirection::Backward)
        rotation = rotation * Quat(0, 0, 1, 0);  // half a turn about the local up axis
    if (motion.applyPosition && motion.applyRotation)
        t.SetPositionAndRotation(position, rotation);
    else if (motion.applyPosition)
        t.SetPosition(position);
    else if (motion.applyRotation)
        t.SetRotation(rotation);
}

}  // namespace engine
