/*
 * Keeps a car's latest projection onto a spline and the floor normal derived from it. Awake finds
 * or adds the projector, SetSpline hands it the path, and TakeResult copies its result on each
 * Update; GetPoint evaluates the path directly, without the projector.
 */
#include "game/prototype/car_spline.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/debug_draw.h"

void CarSpline::Reflect(engine::TypeBuilder<CarSpline>& t) {
    t.Name("CarSpline").Base<engine::Component>();
    t.Field("_splinePath", &CarSpline::_splinePath);
}

void CarSpline::Awake() {
    engine::SplineProjector* projector = GetComponent<engine::SplineProjector>();
    if (!projector)
        projector = &gameObject().AddComponent<engine::SplineProjector>();
    projector_ = projector;
    if (HasSpline())
        SetSpline(_splinePath.Get());
}

// Before Awake has set projector_, only the path is kept, and Awake passes it on.
void CarSpline::SetSpline(engine::SplineComputer* path) {
    _splinePath = path;
    if (engine::SplineProjector* projector = projector_.Get()) {
        projector->SetSpline(path);
        TakeResult();
    }
}

std::optional<engine::SplineSample> CarSpline::GetPoint(float percentage) const {
    const engine::SplineComputer* path = _splinePath.Get();
    if (!path) {
        engine::Log::Error("no spline!");
        return std::nullopt;
    }
    return path->Evaluate(percentage);
}

void CarSpline::TakeResult() {
    const engine::SplineProjector* projector = projector_.Get();
    if (!projector || !projector->HasResult())
        return;
    _result = projector->Result();
    // The operand order sets the sign: direction (0,0,1) and right (1,0,0) give (0,1,0). The
    // result is not normalised, and the 1e-12 limit on its squared length means a length of 1e-6.
    const engine::Vec3 normal = glm::cross(_result.direction, _result.right);
    // A degenerate sample leaves the last good normal in place.
    if (std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z) &&
        glm::dot(normal, normal) > 1e-12f) {
        _floorNormal = normal;
    }
}

void CarSpline::Update() {
    TakeResult();
    if (glm::dot(_floorNormal, _floorNormal) > 0)
        engine::DebugDraw::Line(_result.position, _result.position + _floorNormal * 10.0f,
                                engine::Color::Black);
}
