/*
 * Walks along the road's spline from just behind the car and fills one LaneView per lane from ray
 * casts. Scan resets the lanes and prepares the layer masks and colliders, ScanFrom moves from
 * sample point to sample point, and Look casts the ray between two neighbouring points and sorts
 * its hits by tag. Distances are measured along the road from the car, so something beside or
 * behind its centre can come out negative. The returned reference is to lanes_, which the next
 * scan overwrites.
 */
#include "game/tools/lane_scanner.h"

#include <algorithm>
#include <cmath>

#include "game/road/road_mesh.h"
#include "game/vehicle/car.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/spline/spline_computer.h"

namespace {
constexpr float kGroundRayRaise = 2.0f;
// From 2 above the road, a ray of 6 reaches 4 below its surface.
constexpr float kGroundRayLength = 6.0f;
// Bounds the walk when the steps are tiny. On one long segment the default settings take 23
// points, from -3 to 63; a pass that merely changes segment uses up a step too.
constexpr int kMaxSteps = 128;
constexpr float kGroundCheck = 0.5f;
}  // namespace

const std::array<LaneView, LaneScanner::kLanes>& LaneScanner::Scan(const Car& car) {
    return Scan(car.CurrentMesh(), car.SplinePercent(), &car.gameObject());
}

void LaneScanner::Look(int lane, engine::Vec3 from, engine::Vec3 to, float distance,
                       const engine::GameObject* self) {
    const engine::Vec3 delta = to - from;
    const float length = glm::length(delta);
    // Points that coincide give no direction, and dividing by their distance would spoil the ray.
    if (length <= 1e-4f)
        return;
    const engine::Ray ray(from, delta / length);
    const int count =
        engine::Physics::RaycastAll(ray, length, hits_.data(), static_cast<int>(hits_.size()),
                                    lookMask_, engine::TriggerInteraction::Collide);
    LaneView& view = lanes_[static_cast<std::size_t>(lane)];
    // The order of the hits doesn't matter, as each distance goes through std::min.
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = hits_[static_cast<std::size_t>(i)];
        engine::GameObject* object = hit.gameObject();
        if (!object || object == self)
            continue;
        if (self && object->transform().IsChildOf(self->transform()))
            continue;
        // `distance` is the road distance at the ray's start: a hit 1.2 along a ray that starts at
        // 27 lies at 28.2.
        const float at = distance + hit.distance;
        if (object->CompareTag("Obstacle")) {
            view.hazard = std::min(view.hazard, at);
        } else if (object->CompareTag("Jump")) {
            // These are tags, not layers: the look mask leaves out the "PowerUp" layer, so a box
            // tagged "PowerUp" has to be on another layer to be found.
            view.jump = std::min(view.jump, at);
        } else if (object->CompareTag("PowerUp")) {
            view.powerUp = std::min(view.powerUp, at);
        } else if (object->CompareTag("Gem")) {
            view.crown = std::min(view.crown, at);
            auto& seen = crownsSeen_[static_cast<std::size_t>(lane)];
            // Just the first `crowns` slots belong to this scan. Resetting the count to 0 in Scan
            // therefore empties the list, and stale pointers behind it are not compared.
            const auto end = seen.begin() + std::min(view.crowns, kMaxCrowns);
            if (std::find(seen.begin(), end, hit.collider) == end) {
                if (view.crowns < kMaxCrowns)
                    seen[static_cast<std::size_t>(view.crowns)] = hit.collider;
                ++view.crowns;
            }
        }
    }
}

const std::array<LaneView, LaneScanner::kLanes>& LaneScanner::Scan(const RoadMesh* mesh,
                                                                   double percent,
                                                                   const engine::GameObject* self) {
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes_[static_cast<std::size_t>(lane)] = LaneView{};
        lanes_[static_cast<std::size_t>(lane)].offset = kLaneOffsets[lane];
    }
    // The lanes then hold their offsets and nothing ahead. A step of 0 would never move the walk
    // forward.
    if (!mesh || !mesh->Spline() || step <= 0)
        return lanes_;
    // Layer names are looked up once a scan, not for each ray.
    const engine::LayerMask road = engine::Layers::GetMask({"road"});
    // Bullets and the magnet's reach ("PowerUp") are not in the way of anything.
    lookMask_ = engine::Layers::kEverything &
                ~engine::Layers::GetMask({"road", "Ignore Raycast", "PowerUp"});
    // Nothing moves during the scan: bring the colliders up to date once, not before each of
    // its hundred-odd rays.
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    const bool autoSync = world && world->autoSyncTransforms();
    if (autoSync) {
        world->SyncTransforms();
        world->SetAutoSyncTransforms(false);
    }
    ScanFrom(mesh, percent, self, road);
    // Switched back on only if it was on before, so a world that syncs by hand keeps its setting.
    if (autoSync)
        world->SetAutoSyncTransforms(true);
    return lanes_;
}

void LaneScanner::ScanFrom(const RoadMesh* mesh, double percent, const engine::GameObject* self,
                           engine::LayerMask road) {
    std::array<engine::Vec3, kLanes * kRays> previous{};
    bool havePrevious = false;
    // The first sample point may lie behind the car (a negative start), so that what is
    // still beside the car counts as in the way; the look-back stays on the car's segment.
    float travelled = 0;
    float advance = start;
    if (start < 0) {
        double moved = 0;
        percent = mesh->Spline()->Travel(percent, -start, engine::SplineDirection::Backward, moved);
        // Uses the way really gone: with 1 unit of segment behind the car instead of 3, the walk
        // starts at -1.
        travelled = -static_cast<float>(moved);
        // The first pass moves by nothing and samples this very place.
        advance = 0;
    }
    for (int n = 0; n < kMaxSteps && mesh && travelled <= range; ++n) {
        const engine::SplineComputer* spline = mesh->Spline();
        double moved = 0;
        const double next =
            spline->Travel(percent, advance, engine::SplineDirection::Forward, moved);
        travelled += static_cast<float>(moved);
        // With a step of 3 and 1.2 left on the segment, travelled grows by 1.2 and the next
        // segment is entered with 1.8 to go. The points in `previous` are kept, so the next ray
        // bridges the joint. The small margin absorbs rounding.
        if (moved + 1e-3 < advance && next >= 1.0) {
            // The segment ends here: go on along the next one with what is left of the step.
            advance -= static_cast<float>(moved);
            mesh = mesh->NextMesh();
            percent = 0.0;
            if (!mesh || !mesh->Spline())
                break;
            continue;
        }
        percent = next;
        advance = step;
        engine::SplineSample sample;
        spline->Evaluate(percent, sample);
        for (int lane = 0; lane < kLanes; ++lane) {
            LaneView& view = lanes_[static_cast<std::size_t>(lane)];
            for (int ray = 0; ray < kRays; ++ray) {
                // The rays run at -0.75, 0 and +0.75 from the lane's middle, so the left lane is
                // checked at -3.75, -3 and -2.25.
                const float x = kLaneOffsets[lane] + static_cast<float>(ray - 1) * halfWidth;
                const engine::Vec3 point =
                    sample.position + sample.right * x + sample.normal * rayHeight;
                const std::size_t slot = static_cast<std::size_t>(lane * kRays + ray);
                if (havePrevious)
                    Look(lane, previous[slot], point, travelled - step, self);
                previous[slot] = point;
            }
            // The walk goes outwards, so the first gap found is the nearest and the lane needs no
            // more ground rays.
            if (view.gap == LaneView::kNothing) {
                // The road must be under both halves of the lane (a sliver under its very
                // middle does not carry the car).
                for (float side : {-kGroundCheck, kGroundCheck}) {
                    const engine::Vec3 top = sample.position +
                                             sample.right * (kLaneOffsets[lane] + side) +
                                             sample.normal * kGroundRayRaise;
                    engine::RaycastHit ground;
                    if (!engine::Physics::Raycast(engine::Ray(top, -sample.normal),
                                                  kGroundRayLength, ground, road)) {
                        view.gap = travelled;
                        break;
                    }
                }
            }
        }
        havePrevious = true;
    }
}
