#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/spline/spline_computer.h"
#include "platform/spline/spline_projector.h"

// The road path under the prototype car: the car's point on it (kept by a spline projector)
// and the floor's normal there.
class CarSpline : public engine::Component {
public:
    engine::SplineComputer* SplinePath() const { return _splinePath.Get(); }
    bool HasSpline() const { return _splinePath.Get() != nullptr; }
    // Zero until the car has been projected onto a path.
    engine::Vec3 FloorNormal() const { return _floorNormal; }
    const engine::SplineSample& Result() const { return _result; }

    // Sets the path and projects the car onto it at once.
    void SetSpline(engine::SplineComputer* path);
    // The path's sample at percentage; logs "no spline!" and gives none without a path.
    std::optional<engine::SplineSample> GetPoint(float percentage) const;
    const engine::SplineSample& GetPointOnSpline() const { return _result; }

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<CarSpline>& t);

private:
    void TakeResult();

    engine::Handle<engine::SplineProjector> projector_;
    engine::Handle<engine::SplineComputer> _splinePath;
    engine::Vec3 _floorNormal{0};
    engine::SplineSample _result;
};
