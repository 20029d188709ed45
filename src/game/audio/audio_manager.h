#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/vehicle/car_services.h"
#include "platform/core/component.h"
#include "platform/core/instance.h"

// The game's sound facade. First form: it keeps track of what the game asks for (the last sound,
// how many were asked for, the engine pitch) and plays nothing; the audio service arrives with
// the sound issue and takes these calls over unchanged.
class AudioManager : public engine::Component, public VehicleAudio {
public:
    static AudioManager* Instance() { return instance_.Get(); }

    void PlaySound(std::string_view group, int variation);
    void UIClick() { PlaySound("UIClick", 0); }

    void UpdateEnginePitch(float pitch) override { engine_pitch_ = pitch; }
    void StopAllEngines() override { engine_pitch_ = 0; }
    void PlaySoundAtPosition(std::string_view group, engine::Vec3 position) override;
    void CarDeathByFall(engine::Vec3 position) override {
        PlaySoundAtPosition("CarDeathFall", position);
    }
    void PlaySoundAtTransform(std::string_view group, const engine::Transform& at) override;

    // How a power-up box pick-up went, for its sound.
    enum class CollectOutcome { unknown, success, queue, fail };
    // The outcome's sound at the car.
    void CollectPowerup(const engine::Transform& car, CollectOutcome outcome);
    // A turret shot, and a turret bullet hitting something.
    void PUTurret(engine::Vec3 position) { PlaySoundAtPosition("PUTurret", position); }
    void HitBullet(engine::Vec3 position) { PlaySoundAtPosition("HitBullet", position); }

    const std::string& LastSound() const { return last_sound_; }
    std::int64_t SoundsRequested() const { return sounds_requested_; }
    float EnginePitch() const { return engine_pitch_; }

    void Awake() override { instance_.Set(this); }

    static void Reflect(engine::TypeBuilder<AudioManager>& t) {
        t.Name("AudioManager").Base<engine::Component>();
    }

private:
    static inline engine::InstanceSlot<AudioManager> instance_;
    std::string last_sound_;
    std::int64_t sounds_requested_ = 0;
    float engine_pitch_ = 0;
};
