// Skids, the reverb ramp, the music fade and particle sounds: the manager's sounds that run
// over time.
#include <algorithm>
#include <cmath>

#include "game/audio/audio_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace {

engine::AudioService& Service() {
    return engine::AudioService::Get();
}

constexpr const char* kSkidGroups[] = {"CarSkidDirt",  "CarSkidRoad", "CarSkidGrass",
                                       "CarSkidWater", "CarSkidWood", "CarSkidSnow"};
// The two ends of the ramp in the mixer parameter's own scale; halfway between them is -5000.
constexpr float kReverbOff = -10000;
constexpr float kReverbFull = 0;

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// All the surface loops start together on the transform, so StopSkid has to be given the same one
// to end them.
void AudioManager::StartSkid(const engine::Transform& tf) {
    for (const char* group : kSkidGroups)
        Attach(group, tf, true);
    isSkidding = true;
}

void AudioManager::StopSkid(const engine::Transform& tf) {
    for (const char* group : kSkidGroups)
        StopOn(group, tf);
    isSkidding = false;
}

// Both follow `currentLateralForce`, not their argument.
float AudioManager::CalculateSkidVolume(float /*force*/) const {
    // Squaring keeps light skids quiet: a force of 4 gives 0.5, then 0.25. From 8 upward the
    // volume is 1, and negative or non-finite forces give 0.
    const float x = Clamp01(currentLateralForce * 0.125f);
    return x * x;
}

float AudioManager::CalculateSkidPitch(float /*force*/) const {
    const float pitch = 1.5f - 0.4f * Clamp01(currentLateralForce * 0.125f);
    // Exactly 1.5 means the clamped force was 0, or too small to change the result, and this case
    // jumps to 2. Otherwise pitch falls as force grows: 4 gives 1.3 and 8 or more gives 1.1.
    return pitch == 1.5f ? 2.0f : pitch;
}

void AudioManager::SetReverb(float value) {
    Service().SetParameter(sfxMixer, "ReverbAmt", value);
}

// Any ramp still running is stopped first, or two routines would write the same parameter each
// frame. The negated test sends a NaN duration, like zero or less, to the immediate path.
void AudioManager::StartReverb(float overTime) {
    StopRoutine(reverb_ramp_);
    reverb_ramp_ = {};
    if (!(overTime > 0)) {
        SetReverb(kReverbFull);
        return;
    }
    reverb_ramp_ = StartRoutine(ReverbRamp(kReverbFull, overTime));
}

void AudioManager::StopReverb(float overTime) {
    StopRoutine(reverb_ramp_);
    reverb_ramp_ = {};
    if (!(overTime > 0)) {
        SetReverb(kReverbOff);
        return;
    }
    reverb_ramp_ = StartRoutine(ReverbRamp(kReverbOff, overTime));
}

engine::Routine AudioManager::ReverbRamp(float target, float overTime) {
    // This starting value is used if GetParameter leaves it unwritten. Ramping from the current
    // level avoids a jump when an earlier ramp was cut short.
    float from = kReverbOff;
    Service().GetParameter(sfxMixer, "ReverbAmt", from);
    double t = 0;
    while (t < overTime) {
        co_await engine::waits::kNextFrame;
        t += engine::Time::DeltaTime();
        // Capped at 1 so that a long frame cannot overshoot. With `overTime` 2 and 0.5 seconds
        // elapsed, k is 0.25, and a ramp from -10000 to 0 stands at -7500.
        const float k = static_cast<float>(std::min(1.0, t / overTime));
        SetReverb(k >= 1.0f ? target : from + (target - from) * k);
    }
    reverb_ramp_ = {};
}

void AudioManager::FadeOutMusic(std::string_view playlistName, float fadeTime) {
    StopRoutine(music_fade_);
    music_fade_ = {};
    if (!(fadeTime > 0)) {
        Service().FadePlaylist(playlistName, 0, 0);
        Service().StopPlaylist(playlistName);
        return;
    }
    // The name is copied into a string that the routine owns, since the caller's view may be gone
    // before the wait ends.
    music_fade_ = StartRoutine(MusicFade(std::string(playlistName), fadeTime));
}

engine::Routine AudioManager::MusicFade(std::string playlist, float fadeTime) {
    Service().FadePlaylist(playlist, 0, fadeTime);
    co_await engine::WaitForSeconds{fadeTime};
    Service().StopPlaylist(playlist);
    music_fade_ = {};
}

// The handle is resolved again after each wait, because the object may be destroyed in between;
// the sound is then left alone.
engine::Routine AudioManager::FadeOutSoundAfter(float lifeTime, std::string filename,
                                                engine::Handle<engine::GameObject> tf) {
    co_await engine::WaitForSeconds{lifeTime};
    if (engine::GameObject* object = tf.Get())
        Service().FadeOutOn(filename, *object, 3.0f);
    co_await engine::WaitForSeconds{3.0};
    if (engine::GameObject* object = tf.Get())
        StopOn(filename, object->transform());
}

void AudioManager::PlayParticleSound(std::string_view filename, const engine::Transform& tf,
                                     float lifeTime) {
    if (!Service().HasGroup(filename)) {
        engine::Log::Warning(
            "AudioManager was asked to play particle sound {0} but asset does "
            "not exist",
            filename);
        return;
    }
    // Only exactly 0 means a plain one-off attach. Other values keep the sound attached until the
    // routine fades it, ending 3 seconds after `lifeTime`.
    if (lifeTime == 0) {
        Attach(filename, tf, false);
        return;
    }
    Attach(filename, tf, true);
    StartRoutine(FadeOutSoundAfter(lifeTime, std::string(filename),
                                   engine::Handle<engine::GameObject>(&tf.gameObject())));
}
