/*
 * Moves its object along the road chain once per frame, in LateUpdate, by turning speed into a
 * distance and spending it on the current segment's spline. The current segment and the percent
 * along it carry over between frames, and distance left at a segment's end goes into the next one.
 */
#include "game/road/road_preview_rider.h"

#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/spline/spline_computer.h"

void RoadPreviewRider::Reflect(engine::TypeBuilder<RoadPreviewRider>& t) {
    t.Name("RoadPreviewRider").Base<engine::Component>();
    t.Field("_road", &RoadPreviewRider::_road).Field("speed", &RoadPreviewRider::speed);
    t.Field("height", &RoadPreviewRider::height).Field("lookAhead", &RoadPreviewRider::lookAhead);
}

void RoadPreviewRider::LateUpdate() {
    RoadManager* road = _road.Get();
    if (!road)
        return;
    RoadMesh* mesh = segment_.Get();
    // A segment that is gone or switched off cannot be ridden, so the ride restarts at the
    // beginning of the road's first segment.
    if (!mesh || !mesh->gameObject().activeInHierarchy()) {
        engine::GameObject* first = road->FirstRoad();
        mesh = first ? first->GetComponent<RoadMesh>() : nullptr;
        segment_ = mesh;
        percent_ = 0;
    }
    if (!mesh || !mesh->Spline())
        return;
    double moved = 0;
    double remaining = speed * engine::Time::DeltaTime();
    percent_ = mesh->Spline()->Travel(percent_, remaining, engine::SplineDirection::Forward, moved);
    // At speed 20 a 0.02 s frame covers 0.4 units; if only 0.1 was left on this segment, 0.3 is
    // carried on to the next.
    remaining -= moved;
    if (percent_ >= 1.0 && mesh->NextMesh()) {
        RoadMesh* next = mesh->NextMesh();
        // The road drops the segment behind the one just left, as it will for the car.
        if (road->FirstRoad() != &mesh->gameObject())
            road->UserReachedEndOfRoad();
        segment_ = next;
        mesh = next;
        percent_ = mesh->Spline()->Travel(0.0, remaining, engine::SplineDirection::Forward, moved);
    }
    const engine::SplineSample here = mesh->Spline()->Evaluate(percent_);
    const double ahead_percent =
        mesh->Spline()->Travel(percent_, lookAhead, engine::SplineDirection::Forward);
    glm::vec3 ahead = mesh->Spline()->Evaluate(ahead_percent).position;
    const glm::vec3 eye = here.position + glm::vec3(0, height, 0);
    transform().SetPositionAndRotation(eye, engine::LookRotation(ahead - eye, glm::vec3(0, 1, 0)));
}
