/*
 * Draws a collected gem to the car and rescales it on the way, then returns it to its group or
 * destroys it. Two parts run side by side: Update moves it while _collected is set, and the
 * routine started by PickedUp handles scale and parent. Reset prepares the same object for another
 * use.
 */
#include "game/track/gem.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

void Gem::Reflect(engine::TypeBuilder<Gem>& t) {
    t.Name("Gem").Base<GObject>();
    t.Field("_collected", &Gem::_collected);
    t.Field("_moveSpeed", &Gem::_moveSpeed);
    t.Field("_car", &Gem::_car);
    t.Field("_data", &Gem::_data);
    t.Property("Collected", &Gem::Collected, &Gem::SetCollected);
}

Car* Gem::FindCar() {
    if (Car* car = _car.Get())
        return car;
    _car = Car::Instance();
    return _car.Get();
}

void Gem::Start() {
    if (const GemData* data = _data.Get())
        _moveSpeed = data->initialMoveSpeed;
    FindCar();
}

// The speed has to go back as well, since Update has been raising it during the last flight.
void Gem::Reset() {
    _collected = false;
    counted_ = false;
    if (const GemData* data = _data.Get())
        _moveSpeed = data->initialMoveSpeed;
    GObject::Reset();
}

// Gives true once per use, so several contacts with one gem pay a single coin; Reset allows the
// next claim.
bool Gem::ClaimCoin() {
    if (counted_)
        return false;
    counted_ = true;
    return true;
}

void Gem::Update() {
    if (!_collected)
        return;
    Car* car = FindCar();
    const engine::Transform* target = car ? car->PowerupAttachPoint() : nullptr;
    // A car without an attach point draws crowns to its own origin.
    if (!target)
        target = car ? &car->transform() : nullptr;
    if (!target)
        return;
    // The step uses the physics time step, not the frame time, and the speed grows by one
    // acceleration per rendered frame.
    const float step = _moveSpeed * engine::Time::FixedDeltaTime();
    const engine::Vec3 from = transform().Position();
    const engine::Vec3 to = target->Position();
    const engine::Vec3 delta = to - from;
    const float distance = glm::length(delta);
    // Landing exactly on the target when it is within one step avoids overshooting and a division
    // by zero. At speed 10 and a time step of 0.02 the step is 0.2: from 1 away the gem covers a
    // fifth of the way, from 0.15 it arrives.
    transform().SetPosition(distance <= step || distance <= 0 ? to
                                                              : from + delta * (step / distance));
    if (const GemData* data = _data.Get())
        _moveSpeed += data->acceleration;
}

void Gem::PickedUp() {
    StartRoutine(PickedUpCo());
}

engine::Routine Gem::PickedUpCo() {
    // Where it came back to once collected: its group, which shows it again on its next use.
    engine::Handle<engine::GameObject> home(
        transform().Parent() ? &transform().Parent()->gameObject() : nullptr);
    // Kept because the loop below overwrites the scale, and the gem must come back at its authored
    // size.
    const engine::Vec3 scale = transform().LocalScale();
    if (Car* car = FindCar())
        transform().SetParent(&car->transform(), true);
    const GemData* data = _data.Get();
    const double t0 = engine::Time::TimeSinceLevelLoad();
    // Without data the length is 0 and the loop never runs, which keeps both the use of `data` and
    // the division by `length` inside it valid.
    const double length = data ? static_cast<double>(data->scaleTime) : 0.0;
    while (engine::Time::TimeSinceLevelLoad() < t0 + length) {
        const float f = static_cast<float>((engine::Time::TimeSinceLevelLoad() - t0) / length);
        const float s = data->scale.Evaluate(f);
        // Each frame goes nine tenths of the way to the curve's value: from 1 towards 0.5 gives
        // 0.55, then 0.505.
        transform().SetLocalScale(glm::mix(transform().LocalScale(), engine::Vec3(s), 0.9f));
        co_await engine::waits::kEndOfFrame;
    }
    engine::GameObject* group = home.Get();
    // A gem with no group to return to, or with no parent obstacle, cannot be reused and is
    // destroyed.
    if (!group || !ParentObstacle()) {
        engine::Engine::Current().Destroy(gameObject());
        co_return;
    }
    // Parent and scale are restored before the gem leaves play, so its next use starts from the
    // group and not from the car.
    transform().SetParent(&group->transform(), false);
    transform().SetLocalScale(scale);
    TakeOutOfPlay();
}
