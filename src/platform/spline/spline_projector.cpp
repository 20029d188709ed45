/*
 * Caches the spline sample nearest to the object; setting a spline and the per-frame update both
 * go through Project.
 */
#include "platform/spline/spline_projector.h"

#include "platform/core/transform.h"

namespace engine {

void SplineProjector::SetSpline(SplineComputer* spline) {
    spline_ = spline;
    Project();
}

void SplineProjector::Project() {
    const SplineComputer* spline = spline_.Get();
    if (!spline || spline->PointCount() == 0)
        return;
    spline->Project(transform().Position(), result_);
    has_result_ = true;
}

}  // namespace engine
