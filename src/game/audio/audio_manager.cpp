#include "game/audio/audio_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/audio_service.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/store/save_store.h"

namespace {

engine::AudioService& Service() {
    return engine::AudioService::Get();
}

}  // namespace

AudioManager::AudioManager() {
    // Room for the longest group name, so recording never allocates in play.
    last_sound_.reserve(sizeof(Request::group));
}

AudioManager::AudioManager(const AudioManager& other)
    : engine::Component(other),
      screenSizeMargin(other.screenSizeMargin),
      masterMixer(other.masterMixer),
      sfxMixer(other.sfxMixer),
      adOn(other.adOn),
      adOff(other.adOff),
      musicNormal(other.musicNormal),
      musicFiltered(other.musicFiltered),
      musicOn(other.musicOn),
      soundOn(other.soundOn) {
    last_sound_.reserve(sizeof(Request::group));
}

AudioManager::~AudioManager() = default;

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
    t.Name("AudioManager").Base<engine::Component>();
    t.Field("screenSizeMargin", &AudioManager::screenSizeMargin);
    t.Field("masterMixer", &AudioManager::masterMixer);
    t.Field("sfxMixer", &AudioManager::sfxMixer);
    t.Field("adOn", &AudioManager::adOn);
    t.Field("adOff", &AudioManager::adOff);
    t.Field("musicNormal", &AudioManager::musicNormal);
    t.Field("musicFiltered", &AudioManager::musicFiltered);
}

void AudioManager::Awake() {
    instance_.Set(this);
}

void AudioManager::Start() {
    ToggleSFX(engine::SaveStore().GetInt(AUDIO_ON_KEY, 1) > 0);
}

void AudioManager::OnDestroy() {
    if (instance_.Peek() == this)
        instance_.Clear();
}

// The record.

AudioManager::Request& AudioManager::Record(Request::Kind kind, std::string_view group) {
    Request& r = requests_[static_cast<std::size_t>(request_next_)];
    r = Request{};
    r.kind = kind;
    const std::size_t n = std::min(group.size(), sizeof(r.group) - 1);
    std::memcpy(r.group, group.data(), n);
    r.group[n] = '\0';
    request_next_ = (request_next_ + 1) % kRequestsKept;
    request_count_ = std::min(request_count_ + 1, kRequestsKept);
    if (kind != Request::Kind::Stop) {
        last_sound_.assign(group.substr(0, n));
        ++sounds_requested_;
    }
    return r;
}

int AudioManager::RequestCount() const {
    return request_count_;
}

const AudioManager::Request& AudioManager::RequestAt(int index) const {
    const int first = (request_next_ - request_count_ + kRequestsKept) % kRequestsKept;
    return requests_[static_cast<std::size_t>((first + std::clamp(index, 0, kRequestsKept - 1)) %
                                              kRequestsKept)];
}

int AudioManager::CountRequests(std::string_view group) const {
    int n = 0;
    for (int i = 0; i < request_count_; ++i) {
        const Request& r = RequestAt(i);
        n += r.kind != Request::Kind::Stop && r.Group() == group ? 1 : 0;
    }
    return n;
}

void AudioManager::ClearRequests() {
    request_count_ = request_next_ = 0;
}

// Plays through the service.

void AudioManager::Play2D(std::string_view group, float volume, float pitch) {
    Request& r = Record(Request::Kind::Play, group);
    r.volume = volume;
    r.pitch = pitch;
    engine::AudioPlay play;
    play.volume = volume;
    play.pitch = pitch;
    Service().Play(group, play);
}

void AudioManager::PlayAt(std::string_view group, engine::Vec3 position, float volume,
                          float pitch) {
    Request& r = Record(Request::Kind::PlayAt, group);
    r.volume = volume;
    r.pitch = pitch;
    r.position = position;
    engine::AudioPlay play;
    play.volume = volume;
    play.pitch = pitch;
    play.position = position;
    Service().Play(group, play);
}

void AudioManager::PlayAtIfOnScreen(std::string_view group, engine::Vec3 position, float volume) {
    if (IsPositionOnScreen(position))
        PlayAt(group, position, volume);
}

void AudioManager::Attach(std::string_view group, const engine::Transform& tf, bool kept,
                          float pitch) {
    Request& r = Record(Request::Kind::Attach, group);
    r.pitch = pitch;
    r.position = tf.Position();
    r.kept = kept;
    engine::AudioPlay play;
    play.pitch = pitch;
    play.follow = &tf.gameObject();
    play.kept = kept;
    Service().Play(group, play);
}

void AudioManager::StopOn(std::string_view group, const engine::Transform& tf) {
    Record(Request::Kind::Stop, group).position = tf.Position();
    Service().StopOn(group, tf.gameObject());
}

void AudioManager::StopGroup(std::string_view group) {
    Service().Stop(group);
}

// Operations this game calls.

void AudioManager::PlaySound(std::string_view name, float delay) {
    if (delay > 0) {
        StartRoutine(DelayedPlay(std::string(name), delay));
        return;
    }
    Play2D(name);
}

engine::Routine AudioManager::DelayedPlay(std::string name, float delay) {
    // Real time: a delayed sound keeps its moment whatever the game's time scale.
    co_await engine::WaitForSecondsRealtime{delay};
    Play2D(name);
}

void AudioManager::PlaySoundAtPosition(std::string_view name, engine::Vec3 position) {
    PlayAt(name, position);
}

void AudioManager::PlaySoundAtTransform(std::string_view sound, const engine::Transform& at) {
    Attach(sound, at, true);
}

void AudioManager::UpdateEnginePitch(float pitch, AudioEngineType type) {
    const std::string_view name = GetEngineString(type);
    if (!engineIsOn) {
        Play2D(name);
        engineIsOn = true;
    }
    if (pitch > 0) {
        Service().SetGroupPitch(name, pitch);
        engine_pitch_ = pitch;
    }
}

void AudioManager::StopAllEngines() {
    for (AudioEngineType type : allEngineTypes)
        StopGroup(GetEngineString(type));
    for (const char* group : {"EnginePropLand", "SirenDragon", "SirenIceCream", "SirenIceCreamEvil",
                              "SirenParty", "SirenPolice", "SirenPoliceShort", "SirenSub"})
        StopGroup(group);
    engineIsOn = false;
    engine_pitch_ = 0;
}

void AudioManager::CarCrash(engine::Vec3 collisionPosition) {
    PlayAt("CarCrash", collisionPosition);
}

void AudioManager::CarDeath(engine::Vec3 position, AudioDeathType deathType, bool isPlayerCar) {
    const engine::Vec3 below = position + engine::Vec3(0, -10, 0);
    switch (deathType) {
        case AudioDeathType::fall:
            PlayAt("DeathFall", below);
            break;
        case AudioDeathType::water:
            PlayAt("DeathWater", below);
            break;
        case AudioDeathType::explosion:
            if (isPlayerCar) {
                PlayAt("DeathCollision", position);
                StopAllEngines();
            } else {
                PlayAt("Explosion", position);
            }
            break;
    }
}

void AudioManager::CollectPowerup(const engine::Transform& car, CollectOutcome outcome) {
    const engine::Vec3 position = car.Position();
    if (!IsPositionOnScreen(position))
        return;
    const char* group = "PowerupCollect";
    switch (outcome) {
        case CollectOutcome::success:
            group = "PowerupCollectSuccess";
            break;
        case CollectOutcome::queue:
            group = "PowerupCollectQueue";
            break;
        case CollectOutcome::fail:
            group = "PowerupCollectFail";
            break;
        case CollectOutcome::unknown:
            break;
    }
    PlayAt(group, position);
}

void AudioManager::DestroyEnvironment(AudioMaterial audioMaterial, engine::Vec3 position) {
    const char* group = nullptr;
    switch (audioMaterial) {
        case AudioMaterial::rock:
            group = "EnvBreakRock";
            break;
        case AudioMaterial::wood:
            group = "EnvBreakWood";
            break;
        case AudioMaterial::ceramic:
            group = "EnvBreakCeramic";
            break;
        case AudioMaterial::woodbig:
            group = "EnvBreakWoodBig";
            break;
        case AudioMaterial::voxel:
        case AudioMaterial::voxelbig:
            group = "EnvBreakVoxel";
            break;
        case AudioMaterial::squishy:
            group = "EnvBreakSquishy";
            break;
        default:
            break;
    }
    if (group)
        PlayAt(group, position);
}

void AudioManager::ToggleSFX(bool on) {
    soundOn = on;
    Service().SetParameter(masterMixer, "sfxVolume", on ? 0.0f : -80.0f);
}

bool AudioManager::IsPositionOnScreen(engine::Vec3 pos) const {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return false;
    const engine::Vec3 p = camera->WorldToScreenPoint(pos);
    const auto width = static_cast<float>(camera->TargetWidth());
    const auto height = static_cast<float>(camera->TargetHeight());
    return p.x > -screenSizeMargin && p.y > -screenSizeMargin && p.x < width + screenSizeMargin &&
           p.y < height + screenSizeMargin;
}
