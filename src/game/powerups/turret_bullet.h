#pragma once

#include "game/road/road_mesh.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/math/types.h"
#include "platform/spline/spline_follower.h"

class Car;

// A turret's bullet: rides the road ahead of the car, a little higher and faster, from segment
// to segment, and moves in the physics step. It breaks up to its health's worth of obstacles
// and traffic cars (crates do not count) and explodes at the last one, or when its lifetime
// ends, whichever comes first; it explodes once.
class TurretBullet : public engine::Component {
public:
    void SetUp(Car& car, float speed, float lifeTime, int bulletHealth);
    void ExplodeBullet();
    void ReachedEnd();

    int Health() const { return _health; }
    bool Exploded() const { return exploded_.value; }
    RoadMesh* CurrentRoadMesh() const { return _currentRoadMesh.Get(); }
    engine::SplineFollower* Follower() const { return _follower.Get(); }

    void Awake() override;
    void OnTriggerEnter(engine::Component& other) override;

    // Authored fields (data files use these names).
    engine::Handle<engine::SplineFollower> _follower;
    engine::Handle<RoadMesh> _currentRoadMesh;
    int _health = 3;
    engine::Handle<Car> _car;
    engine::Handle<engine::GameObject> _explosion;
    // The streak behind the bullet.
    float _trailTime = 0.4f;
    float _trailWidth = 0.35f;
    engine::Color _trailColor{1.0f, 0.55f, 0.45f, 1.0f};

    static void Reflect(engine::TypeBuilder<TurretBullet>& t);

private:
    engine::Routine Die(float lifeTime);
    void TakeFollower();
    // Halfway between the car and what the bullet hit, where its hit sound plays.
    engine::Vec3 HitPoint(const engine::GameObject& other) const;

    struct Flag {
        bool value = false;
        Flag() = default;
        Flag(const Flag&) {}
        Flag& operator=(const Flag&) { return *this; }
    };
    Flag exploded_;
    Flag listening_;
};
