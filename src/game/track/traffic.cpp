#include "game/track/traffic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "game/road/road_mesh.h"
#include "game/track/gobject.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/spline/spline_computer.h"
#include "platform/spline/spline_follower.h"

namespace {

// Lengths within this many world units count as equal: a traffic car exactly at the trigger
// distance from its segment's start gets its trigger at that start.
constexpr double kDistanceTolerance = 1e-3;

// A weak reference to a traffic car that is trivially copyable, so the callbacks that hold it
// (the segment trigger, the follower's event) stay within std::function's own storage and are
// laid and raised without a heap block.
struct TrafficRef {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    explicit TrafficRef(const Traffic& traffic)
        : slot(traffic.HandleSlot()), generation(traffic.HandleGeneration()) {}

    Traffic* Get() const {
        engine::Object* object = engine::HandleTable::Resolve(slot, generation);
        return object && !object->IsDestroyRequested() ? static_cast<Traffic*>(object) : nullptr;
    }
};

// "new mesh! " and the segment's name, put together without a heap block for usual names.
void LogNewMesh(const std::string& name) {
    constexpr std::string_view kPrefix = "new mesh! ";
    std::array<char, 128> line;
    if (kPrefix.size() + name.size() > line.size()) {
        engine::Log::Info("new mesh! {0}", name);
        return;
    }
    std::copy(kPrefix.begin(), kPrefix.end(), line.begin());
    std::copy(name.begin(), name.end(), line.begin() + kPrefix.size());
    engine::Log::Write(engine::LogLevel::Info,
                       std::string_view(line.data(), kPrefix.size() + name.size()));
}

double SegmentLength(const RoadMesh& mesh) {
    const engine::SplineComputer* spline = mesh.Spline();
    return spline ? spline->CalculateLength(0.0, 1.0) : 0.0;
}

}  // namespace

// Run-time bookkeeping (the trigger, the listened follower, the woken state) stays with the
// original: a copy listens to its own follower and waits for its own placement.
Traffic::Traffic(const Traffic& other)
    : Component(other),
      _car(other._car),
      _follower(other._follower),
      _gObject(other._gObject),
      _speed(other._speed),
      _currentMesh(other._currentMesh),
      _distanceFromCarToDestroyRocks(other._distanceFromCarToDestroyRocks),
      _distanceToTrigger(other._distanceToTrigger),
      _mesh(other._mesh) {}

void Traffic::Reflect(engine::TypeBuilder<Traffic>& t) {
    t.Name("Traffic").Base<engine::Component>();
    t.Field("_speed", &Traffic::_speed);
    t.Field("_distanceFromCarToDestroyRocks", &Traffic::_distanceFromCarToDestroyRocks);
    t.Field("_distanceToTrigger", &Traffic::_distanceToTrigger);
    t.Field("_mesh", &Traffic::_mesh);
    t.Method("FindTriggerPoint", &Traffic::FindTriggerPoint);
    t.Method("Triggered", &Traffic::Triggered);
    t.Method("ReachedEnd", &Traffic::ReachedEnd);
}

void Traffic::SetGObject(GObject* object) {
    _gObject = object;
}

void Traffic::SetCurrentMesh(RoadMesh* mesh) {
    _currentMesh = mesh;
}

void Traffic::Awake() {
    if (_mesh.Get() == nullptr)
        engine::Log::Warning("no mesh!");
    else
        ShowBody(false);
    PlayerCar();
    TakeFollower();
}

void Traffic::ResetAsFresh(const engine::Component& original) {
    if (const auto* authored = dynamic_cast<const Traffic*>(&original)) {
        _speed = authored->_speed;
        _distanceFromCarToDestroyRocks = authored->_distanceFromCarToDestroyRocks;
        _distanceToTrigger = authored->_distanceToTrigger;
    }
    woken_ = false;
    ++placement_serial_;
    _trigger = RoadTrigger();
    trigger_mesh_ = nullptr;
    _gObject = nullptr;
    _currentMesh = nullptr;
    segment_version_ = 0;
    ShowBody(false);
    if (engine::SplineFollower* follower = _follower.Get()) {
        follower->followSpeed = 0;
        follower->motion.offset = engine::Vec2(0);
        follower->SetSpline(nullptr);
    }
}

void Traffic::TakeFollower() {
    engine::SplineFollower* follower = _follower.Get();
    if (!follower)
        follower = GetComponent<engine::SplineFollower>();
    if (!follower) {
        // Data files cannot author a follower yet: make the one a traffic car is authored with.
        follower = &gameObject().AddComponent<engine::SplineFollower>();
        follower->direction = engine::SplineDirection::Backward;
        follower->followSpeed = 0;
    }
    _follower = follower;
    if (listened_follower_.Get() == follower)
        return;
    const TrafficRef self(*this);
    follower->onBeginningReached.Add([self] {
        if (Traffic* traffic = self.Get())
            traffic->ReachedEnd();
    });
    listened_follower_ = follower;
}

Car* Traffic::PlayerCar() {
    Car* car = _car.Get();
    if (!car) {
        car = Car::Instance();
        if (!car)
            car = engine::FindObjectOfType<Car>();
        _car = car;
    }
    return car;
}

void Traffic::ShowBody(bool shown) {
    if (engine::GameObject* body = _mesh.Get())
        body->SetActive(shown);
}

void Traffic::SetComputer(engine::SplineComputer* spline) {
    if (engine::SplineFollower* follower = _follower.Get())
        follower->SetSpline(spline);
}

void Traffic::TakeSegment(RoadMesh* mesh) {
    _currentMesh = mesh;
    engine::SplineComputer* spline = mesh ? mesh->Spline() : nullptr;
    SetComputer(spline);
    segment_version_ = spline ? spline->SampleVersion() : 0;
}

void Traffic::PlaceOnRoad(engine::SplineComputer* spline, GObject* object, RoadMesh* segment,
                          double percent, engine::Vec2 motionOffset) {
    TakeFollower();
    engine::SplineFollower* follower = _follower.Get();
    // A traffic car placed again (its group reused) starts over: waiting, hidden and still.
    woken_ = false;
    ++placement_serial_;
    _trigger = RoadTrigger();
    trigger_mesh_ = nullptr;
    if (!gameObject().activeSelf())
        gameObject().SetActive(true);
    follower->followSpeed = 0;
    ShowBody(false);
    SetComputer(spline);
    _gObject = object;
    _currentMesh = segment;
    segment_version_ = spline ? spline->SampleVersion() : 0;
    follower->motion.offset = motionOffset;
    follower->SetPercent(percent);
    FindTriggerPoint();
}

void Traffic::LayTrigger(RoadMesh& mesh, double percent) {
    const TrafficRef self(*this);
    const std::uint32_t placement = placement_serial_;
    _trigger = RoadTrigger(static_cast<float>(percent), [self, placement] {
        // A trigger of an earlier placement of the same traffic car wakes nothing.
        if (Traffic* traffic = self.Get(); traffic && traffic->placement_serial_ == placement)
            traffic->Triggered();
    });
    trigger_mesh_ = &mesh;
    mesh.AddTrigger(_trigger);
}

void Traffic::FindTriggerPoint() {
    RoadMesh* mesh = _currentMesh.Get();
    engine::SplineFollower* follower = _follower.Get();
    const engine::SplineComputer* spline = mesh ? mesh->Spline() : nullptr;
    if (!spline || !follower)
        return;
    const double p = follower->ClampedPercent();
    double a = spline->CalculateLength(0.0, p);
    // On the first segment of the chain there is no road behind: the trigger lies 1 unit in.
    if (!mesh->PrevMesh() && a + kDistanceTolerance < _distanceToTrigger)
        _distanceToTrigger = static_cast<float>(a - 1.0);
    const double d = _distanceToTrigger;
    // A traffic car exactly at the trigger distance gets its trigger at the segment's start
    // rather than none at all (it would wait for ever).
    if (a + kDistanceTolerance >= d) {
        LayTrigger(*mesh, spline->Travel(p, d, engine::SplineDirection::Backward));
        return;
    }
    RoadMesh* segment = mesh;
    for (;;) {
        segment = segment->PrevMesh();
        const engine::SplineComputer* previous = segment ? segment->Spline() : nullptr;
        if (!previous) {
            // No road far enough behind: the traffic would never be seen.
            gameObject().SetActive(false);
            return;
        }
        const double c = previous->CalculateLength(0.0, 1.0);
        if (d - a <= c + kDistanceTolerance) {
            LayTrigger(*segment, previous->Travel(1.0, d - a, engine::SplineDirection::Backward));
            return;
        }
        a += c;
    }
}

void Traffic::Triggered() {
    // The trigger outlived this use of the group (it was handed back to its pool).
    if (const GObject* placed = _gObject.Get(); placed && !placed->gameObject().activeInHierarchy())
        return;
    RoadMesh* mesh = _currentMesh.Get();
    engine::SplineFollower* follower = _follower.Get();
    const engine::SplineComputer* spline = mesh ? mesh->Spline() : nullptr;
    if (!spline || !follower)
        return;

    // How far the traffic drives while the player covers the trigger distance. A player that
    // is not moving gives no lead: the traffic starts from its place.
    const Car* car = PlayerCar();
    const engine::SplineFollower* playerFollower = car ? car->Follower() : nullptr;
    const double playerSpeed = playerFollower ? playerFollower->followSpeed : 0.0;
    double t = 0;
    if (playerSpeed > 0 && std::isfinite(playerSpeed))
        t = std::max(0.0, static_cast<double>(_speed) * _distanceToTrigger / playerSpeed);

    const double p = follower->ClampedPercent();
    double a = spline->CalculateLength(p, 1.0);
    bool moved = false;
    if (a > t) {
        NewTriggeredPosition(mesh, static_cast<float>(p), static_cast<float>(t));
        moved = true;
    } else {
        RoadMesh* segment = mesh;
        while (!moved) {
            segment = segment->NextMesh();
            if (!segment || !segment->Spline())
                break;
            const double b = SegmentLength(*segment);
            if (t - a <= b) {
                NewTriggeredPosition(segment, 0.0f, static_cast<float>(t - a));
                moved = true;
            } else {
                a += b;
            }
        }
    }
    if (!moved) {
        // No road far enough ahead: rather than drive hidden with a live collider, it leaves.
        ++times_left_without_road_;
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    follower->followSpeed = _speed;
    woken_ = true;
    ++times_woken_;
}

void Traffic::NewTriggeredPosition(RoadMesh* currentMesh, float from, float to) {
    engine::SplineFollower* follower = _follower.Get();
    const engine::SplineComputer* spline = currentMesh ? currentMesh->Spline() : nullptr;
    if (!spline || !follower)
        return;
    const double percent = spline->Travel(from, to, engine::SplineDirection::Forward);
    TakeSegment(currentMesh);
    follower->SetPercent(percent);
    ShowBody(true);
}

void Traffic::ReachedEnd() {
    RoadMesh* mesh = _currentMesh.Get();
    RoadMesh* previous = mesh ? mesh->PrevMesh() : nullptr;
    // At the start of the chain's first segment the traffic stays where it is.
    if (!previous || !previous->Spline())
        return;
    LogNewMesh(previous->gameObject().name());
    TakeSegment(previous);
    if (engine::SplineFollower* follower = _follower.Get())
        follower->SetPercent(1.0);
}

bool Traffic::SegmentReleased() const {
    const RoadMesh* mesh = _currentMesh.Get();
    const engine::SplineComputer* spline = mesh ? mesh->Spline() : nullptr;
    return !spline || !mesh->gameObject().activeInHierarchy() ||
           spline->SampleVersion() != segment_version_;
}

void Traffic::Update() {
    if (woken_) {
        if (SegmentReleased())
            gameObject().SetActive(false);
        return;
    }
    // A trigger on an earlier segment fires only while the player is on that segment. Laid
    // after the player had left it (a fast player, a late placement), it never fires, and the
    // traffic would wait hidden with a live collider in the player's path: wake it now.
    RoadMesh* triggerMesh = trigger_mesh_.Get();
    RoadMesh* mesh = _currentMesh.Get();
    if (!triggerMesh || triggerMesh == mesh)
        return;
    // Every frame: the found car or the car's instance, never a search of the scene.
    const Car* car = _car.Get() ? _car.Get() : Car::Instance();
    if (car && mesh && car->CurrentMesh() == mesh)
        Triggered();
}

double Traffic::DistanceFromPlayer() {
    const Car* car = PlayerCar();
    const RoadMesh* carMesh = car ? car->CurrentMesh() : nullptr;
    const engine::SplineFollower* carFollower = car ? car->Follower() : nullptr;
    const RoadMesh* mesh = _currentMesh.Get();
    const engine::SplineFollower* follower = _follower.Get();
    const engine::SplineComputer* spline = mesh ? mesh->Spline() : nullptr;
    if (!carMesh || !carFollower || !spline || !follower)
        return -1;
    const double carPercent = carFollower->ClampedPercent();
    const double percent = follower->ClampedPercent();
    if (carMesh == mesh)
        return spline->CalculateLength(carPercent, percent);
    const engine::SplineComputer* carSpline = carMesh->Spline();
    if (carSpline && mesh->PrevMesh() == carMesh)
        return spline->CalculateLength(0.0, percent) + carSpline->CalculateLength(carPercent, 1.0);
    return -1;
}

void Traffic::OnTriggerEnter(engine::Component& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Obstacle")) {
        const double distance = DistanceFromPlayer();
        if (distance < 0 || !(distance < _distanceFromCarToDestroyRocks))
            return;
        if (GObject* placed = object.GetComponent<GObject>())
            placed->PlayHitParticles(kSmashParticles);
    } else if (object.CompareTag("Jump")) {
        gameObject().SetActive(false);
    }
}
