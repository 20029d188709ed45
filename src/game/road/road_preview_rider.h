#pragma once

#include "game/road/road_manager.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

// Rides the road chain at a steady speed and keeps its object (a camera) behind and above the
// road, handing itself from segment to segment as the car will. It lets the road be watched
// before the car drives it.
class RoadPreviewRider : public engine::Component {
public:
    engine::Handle<RoadManager> _road;
    float speed = 20;  // world units per second
    float height = 4.5f;
    float lookAhead = 14;

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<RoadPreviewRider>& t);

private:
    engine::Handle<RoadMesh> segment_;
    double percent_ = 0;
};
