/*
 * Turns the car's drift and yaw speed into trail opacity, smoke rate and tyre angle on each
 * Update, reading the player but never changing it. ToggleSkidMarks is driven from DriftPlayer's
 * ground probe when the car loses or regains the floor. The registration and Awake of CarPhysics
 * are defined here too.
 */
#include "game/prototype/car_visuals.h"

#include "game/prototype/car_physics.h"
#include "game/prototype/drift_player.h"
#include "platform/math/rotation.h"

void CarVisuals::Reflect(engine::TypeBuilder<CarVisuals>& t) {
    t.Name("CarVisuals").Base<engine::Component>();
    t.Field("_car", &CarVisuals::_car);
    t.Field("_skidA", &CarVisuals::_skidA);
    t.Field("_skidB", &CarVisuals::_skidB);
    t.Field("_leftTyre", &CarVisuals::_leftTyre);
    t.Field("_rightTyre", &CarVisuals::_rightTyre);
    t.Field("_driftSmokeA", &CarVisuals::_driftSmokeA);
    t.Field("_driftSmokeB", &CarVisuals::_driftSmokeB);
    t.Field("_smokeAmount", &CarVisuals::_smokeAmount);
    t.Field("_smokeCurve", &CarVisuals::_smokeCurve);
    t.Field("_skidCurve", &CarVisuals::_skidCurve);
}

void CarPhysics::Reflect(engine::TypeBuilder<CarPhysics>& t) {
    t.Name("CarPhysics").Base<engine::Component>();
    t.Field("_player", &CarPhysics::_player);
}

void CarPhysics::Awake() {
    if (!_player)
        _player = GetComponent<DriftPlayer>();
}

void CarVisuals::Awake() {
    if (!_car)
        _car = GetComponent<DriftPlayer>();
    for (engine::TrailRenderer* trail : {_skidA.Get(), _skidB.Get()}) {
        if (!trail)
            continue;
        trail->settings().start_color = engine::Color::Black;
        trail->settings().end_color = engine::Color::Black;
    }
}

void CarVisuals::ToggleSkidMarks(bool on) {
    skids_on_ = on;
    for (engine::TrailRenderer* trail : {_skidA.Get(), _skidB.Get()}) {
        if (!trail)
            continue;
        trail->SetEnabled(on);
        trail->SetEmitting(on);
        // Old points are dropped, so no mark stretches from the take-off point to the landing
        // point.
        if (on)
            trail->Clear();
    }
}

void CarVisuals::Update() {
    const DriftPlayer* car = _car.Get();
    if (!car)
        return;
    const float drift = car->Drift();
    engine::Color skid = engine::Color::Black;
    // Only the opacity follows the drift; the colour itself stays black.
    skid.a = _skidCurve.Evaluate(drift);
    for (engine::TrailRenderer* trail : {_skidA.Get(), _skidB.Get()}) {
        if (!trail)
            continue;
        trail->settings().start_color = skid;
        trail->settings().end_color = skid;
    }
    // A curve value of 0.5 with a _smokeAmount of 50 gives a rate of 25.
    const float rate = car->InAir() ? 0.0f : _smokeCurve.Evaluate(drift) * _smokeAmount;
    for (engine::ParticleSystem* smoke : {_driftSmokeA.Get(), _driftSmokeB.Get()}) {
        if (!smoke)
            continue;
        smoke->settings().rate_over_time = rate;
        if (rate > 0 && !smoke->IsEmitting())
            smoke->Play();
    }
    const CarPrototypeData* data = car->CarData();
    const float limit = data ? (car->InAir() ? data->airMaxRotation : data->maxRotation) : 0.0f;
    // The yaw speed is taken as a share of the limit now in force: half of it gives -25 degrees on
    // the right tyre and -205 on the left, which sits half a turn round. A zero limit keeps the
    // tyres straight instead of dividing by zero.
    const float a = limit != 0 ? car->RotationVelocity() / limit * -50.0f : 0.0f;
    if (engine::GameObject* tyre = _leftTyre.Get())
        tyre->transform().SetLocalRotation(engine::Euler(0, 0, a - 180.0f));
    if (engine::GameObject* tyre = _rightTyre.Get())
        tyre->transform().SetLocalRotation(engine::Euler(0, 0, a));
}
