#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/spline/spline_computer.h"

namespace engine {

// Moves its object along a spline at followSpeed world units per second, towards percent 1
// (direction Forward) or 0 (Backward), every frame, every physics step or after all updates.
// Its current sample (Result) is the spline at its percent, on the centre line; the object is
// put at that sample shifted by motion.offset: x along the sample's right vector, scaled by the
// sample's size (so an offset keeps its place across the road where the road widens), and y
// along its normal, in world units. When applied, the object's rotation is the sample's,
// turned round to face the way it travels when running backward.
//
// Arriving at percent 1 while moving forward raises onEndReached, arriving at 0 while moving
// backward raises onBeginningReached, once per arrival. A listener may hand the follower to
// another spline (SetSpline, SetPercent) inside the event; the rest of that step's distance is
// then covered on the new spline. Moving never allocates.
class SplineFollower : public Component {
public:
    enum class UpdateMethod { Update, FixedUpdate, LateUpdate };
    // Transform: the follower moves its object's transform. None: it only keeps Result().
    enum class PhysicsMode { Transform, None };

    struct Motion {
        Vec2 offset{0};  // x across (along right, times size), y above (along normal)
        bool applyPosition = true;
        bool applyRotation = true;
    };

    SplineFollower() = default;
    // A copy keeps the authored settings and the spline reference, not the listeners.
    SplineFollower(const SplineFollower& other);

    float followSpeed = 1.0f;  // world units per second along the spline
    SplineDirection direction = SplineDirection::Forward;
    UpdateMethod updateMethod = UpdateMethod::Update;
    PhysicsMode physicsMode = PhysicsMode::Transform;
    Motion motion;
    Event onEndReached;
    Event onBeginningReached;

    // The spline followed; none when unset or destroyed. Setting it keeps the percent and
    // places the object on the new spline at once.
    SplineComputer* Spline() const { return spline_.Get(); }
    void SetSpline(SplineComputer* spline);

    // The percent as set or reached. Values outside 0..1 are kept as given; evaluation and
    // motion use ClampedPercent().
    double GetPercent() const { return percent_; }
    double ClampedPercent() const;
    // Puts the follower at percent and the object on the spline at once; raises no event.
    void SetPercent(double percent);
    // Moves distance world units in `direction` (negative: the other way) at once, raising the
    // end events like the regular motion does.
    void Move(double distance);

    // False until the follower has a spline with at least one point.
    bool HasResult() const { return has_result_; }
    // The current sample (the spline at ClampedPercent, on the centre line).
    const SplineSample& Result() const { return result_; }

    // Re-evaluates the sample at the current percent and places the object there.
    void RefreshPosition();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Advance(double distance);
    void Place();

    Handle<SplineComputer> spline_;
    double percent_ = 0;
    SplineSample result_;
    bool has_result_ = false;
    std::uint32_t placement_stamp_ = 0;  // grows whenever the spline or percent is set
};

}  // namespace engine
