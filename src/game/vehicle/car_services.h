#pragma once

#include <string_view>

#include "platform/math/types.h"

namespace engine {
class Transform;
}

// What the car and the chase camera need from subsystems that live elsewhere. Each is a plain
// interface that the owning subsystem's component also derives from; the car finds it by type
// (on its own object for the power-up holder and the car model, among the scene objects for
// the others). When none is found, the call is skipped.

// The audio facade as the car uses it.
class VehicleAudio {
public:
    virtual ~VehicleAudio() = default;
    // Engine sound pitch (the "standard" engine).
    virtual void UpdateEnginePitch(float pitch) = 0;
    virtual void StopAllEngines() = 0;
    virtual void PlaySoundAtPosition(std::string_view group, engine::Vec3 position) = 0;
    // The death sound of a fall off the road.
    virtual void CarDeathByFall(engine::Vec3 position) = 0;
    // Contact sounds; the facade may leave them silent.
    virtual void PlaySoundAtTransform(std::string_view /*group*/, const engine::Transform& /*at*/) {
    }
    // An obstacle hit that ends the run, at the obstacle's position.
    virtual void CarCrash(engine::Vec3 /*position*/) {}
    // A crown driven through.
    virtual void CollectTrophy(const engine::Transform& /*car*/) {}
};

// The car's running power-ups, as movement, camera and death need them.
class CarPowerUpState {
public:
    virtual ~CarPowerUpState() = default;
    // Holds an invincibility power-up that is not fading.
    virtual bool HasSteadyInvincibility() const = 0;
    // Ends every running power-up (after a death).
    virtual void ResetPowerUps() = 0;
};

// A power-up while it runs on the car. The kinds and their effects live with the power-ups;
// the car only lists the running ones, which add and remove themselves.
class RunningPowerUp {
public:
    virtual ~RunningPowerUp() = default;
    // The kind, as the power-ups number them (0 is none).
    virtual int PowerKind() const = 0;
    // In the flashing last part of its run.
    virtual bool Fading() const = 0;
};

// The instantiated car model, as steering needs it.
class CarWheels {
public:
    virtual ~CarWheels() = default;
    // Steers the front wheels by the sideways movement of this frame.
    virtual void SetRotationForWheels(float delta) = 0;
};

// The menu state the chase camera follows.
class CameraMenuState {
public:
    virtual ~CameraMenuState() = default;
    virtual bool GarageOpen() const = 0;
    virtual bool IsOpeningGift() const = 0;
};
