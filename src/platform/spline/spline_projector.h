#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/spline/spline_computer.h"

namespace engine {

// Keeps the spline's sample nearest to its object: projected again every frame, and at once
// when the spline changes. It never moves the object. Without a spline (or one without points)
// it has no result and keeps the last one it had.
class SplineProjector : public Component {
public:
    SplineComputer* Spline() const { return spline_.Get(); }
    // Projects at once onto the new spline.
    void SetSpline(SplineComputer* spline);

    bool HasResult() const { return has_result_; }
    const SplineSample& Result() const { return result_; }

    // Projects the object's position now.
    void Project();

    void Update() override { Project(); }

private:
    Handle<SplineComputer> spline_;
    SplineSample result_;
    bool has_result_ = false;
};

}  // namespace engine
