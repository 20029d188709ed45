/*
 * Flies one bullet along the road's splines and breaks what it touches. Awake readies the follower
 * and the streak, then SetUp must be called to give the bullet its road, speed and lifetime; until
 * then its follow speed is 0. From there the follower's end event moves it to the next segment,
 * and trigger contacts use up its health. A missing road, spent health and the end of the lifetime
 * all lead to ExplodeBullet, where exploded_ lets just the first call through.
 */
#include "game/powerups/turret_bullet.h"

#include <algorithm>
#include <cmath>

#include "game/audio/audio_manager.h"
#include "game/powerups/powerup_tally.h"
#include "game/vehicle/car.h"
#include "game/vehicle/contact_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

namespace {
// The bullet rides this much higher than the car.
constexpr float kLift = 0.3f;
constexpr int kHitParticles = 4;
}  // namespace

void TurretBullet::Reflect(engine::TypeBuilder<TurretBullet>& t) {
    t.Name("TurretBullet").Base<engine::Component>();
    t.Field("_currentRoadMesh", &TurretBullet::_currentRoadMesh);
    t.Field("_health", &TurretBullet::_health);
    t.Field("_car", &TurretBullet::_car);
    t.Field("_explosion", &TurretBullet::_explosion);
    t.Field("_trailTime", &TurretBullet::_trailTime);
    t.Field("_trailWidth", &TurretBullet::_trailWidth);
    t.Field("_trailColor", &TurretBullet::_trailColor);
}

void TurretBullet::Awake() {
    TakeFollower();
    // A streak already on the object is kept as authored; a trail time of 0 or less adds none.
    if (_trailTime > 0 && !GetComponent<engine::TrailRenderer>()) {
        engine::TrailSettings trail;
        trail.time = std::max(_trailTime, 0.0f);
        trail.start_width = _trailWidth;
        trail.end_width = 0;
        trail.start_color = _trailColor;
        // Same colour with zero alpha, so the tail fades out instead of changing hue.
        trail.end_color = engine::Color{_trailColor.r, _trailColor.g, _trailColor.b, 0};
        trail.max_points = 24;
        auto& streak = gameObject().AddComponent<engine::TrailRenderer>(trail);
        streak.SetCastShadows(false);
    }
}

void TurretBullet::TakeFollower() {
    engine::SplineFollower* follower = GetComponent<engine::SplineFollower>();
    if (!follower)
        follower = &gameObject().AddComponent<engine::SplineFollower>();
    _follower = follower;
    // Copying a Flag leaves the new one false, so a copied bullet subscribes for itself, while a
    // second call on the same bullet does not add a second listener.
    if (listening_.value)
        return;
    // The bullet's contacts come in the physics step; it moves there too, so it never skips
    // past what it should hit between two steps.
    follower->updateMethod = engine::SplineFollower::UpdateMethod::FixedUpdate;
    follower->physicsMode = engine::SplineFollower::PhysicsMode::Transform;
    follower->followSpeed = 0;
    // The listener holds a handle instead of `this`, and does nothing when the handle no longer
    // gives a bullet.
    engine::Handle<TurretBullet> self(this);
    follower->onEndReached.Add([self] {
        if (TurretBullet* bullet = self.Get())
            bullet->ReachedEnd();
    });
    listening_.value = true;
}

// Call after Awake, which sets _follower; without a follower or a spline the bullet explodes here
// and no lifetime routine starts.
void TurretBullet::SetUp(Car& car, float speed, float lifeTime, int bulletHealth) {
    _health = bulletHealth;
    _car = &car;
    engine::SplineFollower* follower = _follower.Get();
    engine::SplineFollower* carFollower = car.Follower();
    RoadMesh* mesh = car.CurrentMesh();
    engine::SplineComputer* spline = mesh ? mesh->Spline() : nullptr;
    if (!follower || !spline) {
        // No road to ride: gone at once rather than reading a missing spline.
        ExplodeBullet();
        return;
    }
    const engine::Vec2 offset = carFollower ? carFollower->motion.offset : engine::Vec2(0);
    follower->motion.offset = offset + engine::Vec2(0, kLift);
    // The car's speed is read once, at launch: a car at 20 with a bullet speed of 25 gives 45, and
    // later changes of the car's speed are not followed here.
    follower->followSpeed = (carFollower ? carFollower->followSpeed : 0.0f) + speed;
    _currentRoadMesh = mesh;
    follower->SetSpline(spline);
    follower->SetPercent(car.SplinePercent());
    if (follower->HasResult()) {
        const engine::SplineSample& sample = follower->Result();
        // A direction of almost no length gives no heading to look along, so the rotation is then
        // left as it was.
        if (glm::length(sample.direction) > 1e-6f)
            transform().SetRotation(engine::LookRotation(sample.direction, sample.normal));
    }
    // The streak starts where the bullet does, not where the copy was first put.
    if (auto* trail = GetComponent<engine::TrailRenderer>())
        trail->Clear();
    StartRoutine(Die(lifeTime));
}

// A negative, infinite or NaN lifetime becomes a wait of 0 seconds, so a bad value cannot keep the
// bullet alive forever.
engine::Routine TurretBullet::Die(float lifeTime) {
    co_await engine::WaitForSeconds{
        std::isfinite(lifeTime) ? static_cast<double>(std::max(lifeTime, 0.0f)) : 0.0};
    ExplodeBullet();
}

void TurretBullet::ReachedEnd() {
    RoadMesh* mesh = _currentRoadMesh.Get();
    RoadMesh* next = mesh ? mesh->NextMesh() : nullptr;
    engine::SplineFollower* follower = _follower.Get();
    if (!next || !next->Spline() || !follower)
        return;  // stays at the end until its lifetime is over
    // Changed only once the next segment is known to have a spline, so the recorded mesh and the
    // follower's spline stay in step.
    _currentRoadMesh = next;
    follower->SetSpline(next->Spline());
    follower->SetPercent(0.0);
}

engine::Vec3 TurretBullet::HitPoint(const engine::GameObject& other) const {
    const Car* car = _car.Get();
    const engine::Vec3 at = other.transform().Position();
    // With the car at z = 0 and the object at z = 10 this gives z = 5; once the car is gone, the
    // object's own position is used.
    return car ? (car->transform().Position() + at) * 0.5f : at;
}

void TurretBullet::OnTriggerEnter(engine::Component& other) {
    auto* collider = dynamic_cast<engine::Collider*>(&other);
    // The flag also turns away contacts that arrive after the explosion, which would otherwise
    // break and count more objects.
    if (!collider || exploded_.value)
        return;
    engine::GameObject& object = collider->gameObject();
    if (object.CompareTag("Obstacle")) {
        // Switched off like the car's own contacts, so what breaks is met once.
        collider->SetEnabled(false);
        const engine::Vec3 hitAt = HitPoint(object);
        if (auto* particles = object.GetComponent<ObstacleHitParticles>())
            particles->PlayHitParticles(kHitParticles);
        ++PowerUpTally::Get().bulletsSmashed;
        // Only this branch costs health: starting from 3, the third obstacle brings it to 0 and
        // sets off the explosion, while objects in the other branch are broken for free.
        --_health;
        if (_health <= 0)
            ExplodeBullet();
        if (AudioManager* audio = AudioManager::Instance())
            audio->HitBullet(hitAt);
    } else if (object.CompareTag("DestructableObject")) {
        collider->SetEnabled(false);
        if (auto* target = object.GetComponent<DestructableTarget>())
            target->Explode();
        ++PowerUpTally::Get().bulletsSmashed;
        if (AudioManager* audio = AudioManager::Instance())
            audio->HitBullet(HitPoint(object));
    }
}

void TurretBullet::ExplodeBullet() {
    if (exploded_.value)
        return;
    // Set before anything else happens, so a later contact or the end of Die finds it and returns.
    exploded_.value = true;
    engine::Engine& world = engine::Engine::Current();
    const engine::Vec3 position = transform().Position();
    if (const engine::GameObject* original = _explosion.Get()) {
        engine::GameObject& copy = world.Instantiate(*original, position, engine::QuatIdentity());
        if (auto* particles = copy.GetComponent<engine::ParticleSystem>()) {
            particles->Play();
            engine::Log::Info("playing explosion!");
            // The effect's copy is removed after the particles' duration; a copy without particles
            // has no duration to wait for and goes at once.
            world.Destroy(copy, particles->settings().duration);
        } else {
            world.Destroy(copy);
        }
    }
    world.Destroy(gameObject());
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundAtPosition("HitBullet", position);
}
