#pragma once

#include "platform/math/types.h"

namespace engine {
class SplineComputer;
}  // namespace engine

class GObject;
class RoadMesh;

// How a placed traffic object hands its placement to the traffic car on its display object.
// The traffic car implements it; the placed object finds it there by type.
class TrafficPlacement {
public:
    virtual ~TrafficPlacement() = default;
    // Puts the car on `segment` at `percent` of `spline`, across by `motionOffset` (x in world
    // units at size 1, as the follower's motion offset; y up), remembers `object` as its placed
    // object, then finds its wake-up trigger point.
    virtual void PlaceOnRoad(engine::SplineComputer* spline, GObject* object, RoadMesh* segment,
                             double percent, engine::Vec2 motionOffset) = 0;
};
