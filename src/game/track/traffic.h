#pragma once

#include <cstdint>

#include "game/road/road_mesh.h"
#include "game/road/road_trigger.h"
#include "game/track/gobject.h"
#include "game/track/reusable_look.h"
#include "game/track/traffic_placement.h"
#include "game/vehicle/car.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/spline/spline_computer.h"
#include "platform/spline/spline_follower.h"

// An oncoming car. It sits on the display object of a placed object of type Traffic, next to a
// spline follower that runs toward the start of its spline (backward) and its trigger collider
// (tag "Obstacle"). After placement it waits hidden at its place; a distance trigger laid
// `_distanceToTrigger` world units before it, toward the player, wakes it. Woken, it jumps ahead
// by the distance it will cover before the player arrives, shows its body and drives back toward
// the player from segment to segment, so that at steady speeds it passes its authored place when
// the player does. It smashes obstacles it touches while the player is close enough to see it,
// and vanishes at a ramp.
class Traffic : public engine::Component, public TrafficPlacement, public ReusableLook {
public:
    Traffic() = default;
    Traffic(const Traffic& other);

    // Properties.
    engine::SplineFollower* Follower() const { return _follower.Get(); }
    void SetGObject(GObject* object);
    void SetCurrentMesh(RoadMesh* mesh);
    // The segment whose spline the follower runs on.
    RoadMesh* CurrentSegment() const { return _currentMesh.Get(); }
    GObject* PlacedObject() const { return _gObject.Get(); }

    // Lays the wake-up trigger `_distanceToTrigger` world units before the traffic's place,
    // on its own segment or an earlier one. Without road enough behind it, the traffic is
    // deactivated (it would never be seen).
    void FindTriggerPoint();
    // The wake-up: the trigger's action, run by the player's car as it passes the trigger.
    void Triggered();
    // Moves the traffic `to` world units forward from percent `from` on `currentMesh` and
    // shows its body.
    void NewTriggeredPosition(RoadMesh* currentMesh, float from, float to);
    void SetComputer(engine::SplineComputer* spline);
    // The follower reached the start of its spline: carry on at the end of the previous segment.
    void ReachedEnd();

    // TrafficPlacement: the placed object hands over the traffic's place.
    void PlaceOnRoad(engine::SplineComputer* spline, GObject* object, RoadMesh* segment,
                     double percent, engine::Vec2 motionOffset) override;

    // Waiting (placed, hidden, still) or driving (woken).
    bool Woken() const { return woken_; }
    // Traffic cars woken so far in this process, and those that left at their wake-up for
    // want of road ahead (for the run report).
    static int TimesWoken() { return times_woken_; }
    static int TimesLeftWithoutRoad() { return times_left_without_road_; }
    // The trigger last laid and the segment it went to (none when no trigger was laid).
    const RoadTrigger& LastTrigger() const { return _trigger; }
    RoadMesh* TriggerMesh() const { return trigger_mesh_.Get(); }

    // ReusableLook: back to waiting, hidden and still, unplaced, with the authored trigger
    // distance; triggers laid for an earlier placement wake nothing.
    void ResetAsFresh(const engine::Component& original) override;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Component& other) override;

    static void Reflect(engine::TypeBuilder<Traffic>& t);

    // Authored and placement fields (data files use these names).
    engine::Handle<Car> _car;
    engine::Handle<engine::SplineFollower> _follower;
    engine::Handle<GObject> _gObject;
    float _speed = 0;
    engine::Handle<RoadMesh> _currentMesh;
    float _distanceFromCarToDestroyRocks = 50;
    float _distanceToTrigger = 100;
    engine::Handle<engine::GameObject> _mesh;
    RoadTrigger _trigger;

    // Particles played on an obstacle smashed by the traffic.
    static constexpr int kSmashParticles = 8;

private:
    // Takes the follower on this object (adding a backward, still one when there is none) and
    // listens to its beginning-reached event, once.
    void TakeFollower();
    Car* PlayerCar();
    void LayTrigger(RoadMesh& mesh, double percent);
    void ShowBody(bool shown);
    // Road distance from the player's car ahead to the traffic; negative when the car is
    // neither on the traffic's segment nor on the one before it.
    double DistanceFromPlayer();
    // Follows `mesh`'s spline from now on, remembering the curve as it is now.
    void TakeSegment(RoadMesh* mesh);

    // The car in front hands the traffic to its follower's segment; a segment that is released
    // and laid again elsewhere (a pooled one) moves its curve. A driving traffic left on such a
    // segment would jump with it, so it leaves the road instead.
    bool SegmentReleased() const;

    engine::Handle<RoadMesh> trigger_mesh_;
    engine::Handle<engine::SplineFollower> listened_follower_;
    std::uint64_t segment_version_ = 0;
    std::uint32_t placement_serial_ = 0;
    bool woken_ = false;
    static inline int times_woken_ = 0;
    static inline int times_left_without_road_ = 0;
};
