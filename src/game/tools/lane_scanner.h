#pragma once

#include <array>
#include <limits>

#include "platform/core/layers.h"
#include "platform/physics/physics_world.h"

class Car;
class RoadMesh;

// What lies ahead in each of the three lanes, as the autopilot sees it.
struct LaneView {
    static constexpr float kNothing = std::numeric_limits<float>::infinity();
    float offset = 0;          // the lane's sideways offset from the centre line
    float hazard = kNothing;   // road distance to the nearest "Obstacle" (rocks, trees, traffic)
    float jump = kNothing;     // ... to the nearest ramp ("Jump")
    float gap = kNothing;      // ... to the first place without road under the lane
    float crown = kNothing;    // ... to the nearest crown ("Gem")
    int crowns = 0;            // crowns seen in the lane
    float powerUp = kNothing;  // ... to the nearest power-up box ("PowerUp")
};

// Looks along the road ahead of the car, lane by lane, with physics queries: short rays at car
// height along the middle and both edges of each lane (they see trigger volumes by their tags) and
// rays down onto the road layer (they find where the road ends). It follows the road across
// segments. Allocates nothing.
class LaneScanner {
public:
    static constexpr int kLanes = 3;
    static constexpr float kLaneOffsets[kLanes] = {-3.0f, 0.0f, 3.0f};

    float range = 60.0f;  // how far ahead it looks, world units of road
    float step = 3.0f;    // distance between sample points
    // The first point, from the car's centre: behind it by the car's half length and an
    // obstacle's, so whatever is still beside the car blocks its lane.
    float start = -3.0f;
    float halfWidth = 0.75f;  // the car's half width: lane edges it checks
    float rayHeight = 1.0f;   // height of the look-ahead rays above the road

    // Scans from the car's place on its segment. Lanes come out left to right.
    const std::array<LaneView, kLanes>& Scan(const Car& car);
    // Scans from (mesh, percent), ignoring colliders on `self` (the car's own volume).
    const std::array<LaneView, kLanes>& Scan(const RoadMesh* mesh, double percent,
                                             const engine::GameObject* self);
    const std::array<LaneView, kLanes>& Lanes() const { return lanes_; }

private:
    void ScanFrom(const RoadMesh* mesh, double percent, const engine::GameObject* self,
                  engine::LayerMask road);
    void Look(int lane, engine::Vec3 from, engine::Vec3 to, float distance,
              const engine::GameObject* self);

    static constexpr int kRays = 3;  // per lane: left edge, middle, right edge
    static constexpr int kMaxCrowns = 16;

    std::array<LaneView, kLanes> lanes_{};
    engine::LayerMask lookMask_ = 0;  // what the look-ahead rays see: all but the road
    std::array<engine::RaycastHit, 8> hits_{};
    // The crowns already counted in each lane this scan: several rays see the same one.
    std::array<std::array<const engine::Collider*, kMaxCrowns>, kLanes> crownsSeen_{};
};
