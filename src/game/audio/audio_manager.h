#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/audio/audio_enums.h"
#include "game/vehicle/car_services.h"
#include "platform/core/component.h"
#include "platform/core/instance.h"
#include "platform/core/routine.h"

class Car;

// The game's sound facade: game events become plays on the audio service and settings on its
// mixer. It also keeps a short record of what was asked of it (the last requests, the engine
// pitch), which the tests and the run report read.
class AudioManager : public engine::Component, public VehicleAudio {
public:
    using AudioEngineType = ::AudioEngineType;
    using AudioDeathType = ::AudioDeathType;
    using CollectOutcome = ::CollectOutcome;
    using AudioMaterial = ::AudioMaterial;
    using AudioSpecialType = ::AudioSpecialType;

    // One request as the service received it.
    struct Request {
        enum class Kind : std::uint8_t { Play, PlayAt, Attach, Stop };
        Kind kind = Kind::Play;
        char group[40] = {};
        float volume = 1;
        float pitch = 0;  // 0: the group's own
        engine::Vec3 position{0};
        bool kept = false;
        std::string_view Group() const { return group; }
    };
    static constexpr int kRequestsKept = 64;

    static constexpr const char* AUDIO_ON_KEY = "AudioOn";
    static inline const std::array<AudioEngineType, kAudioEngineTypeCount> allEngineTypes =
        MakeAllEngineTypes();

    AudioManager();
    AudioManager(const AudioManager& other);
    ~AudioManager() override;

    static AudioManager* Instance() { return instance_.Get(); }
    static std::string_view GetEngineString(AudioEngineType type) { return EngineGroupName(type); }

    // Operations this game calls.
    void PlaySound(std::string_view name, float delay);
    void PlaySoundAtPosition(std::string_view name, engine::Vec3 position) override;
    void PlaySoundAtTransform(std::string_view sound, const engine::Transform& at) override;
    void UIClick() { Play2D("UIClick"); }
    void UIPurchase() { Play2D("UIPurchase"); }
    void UIFlourishSmall() { Play2D("UIFlourishSmall"); }
    void UIEngineRev() { Play2D("UIEngineRev"); }
    void CollectCoin();
    void CollectTrophy(const engine::Transform& car) override;
    void UpdateEnginePitch(float pitch, AudioEngineType type);
    void StopAllEngines() override;
    void CarCrash(engine::Vec3 collisionPosition) override;
    void CarDeath(engine::Vec3 position, AudioDeathType deathType, bool isPlayerCar);
    void CollectPowerup(const engine::Transform& car, CollectOutcome outcome);
    void PUTurret(engine::Vec3 position) { PlayAt("PUTurret", position); }
    void HitBullet(engine::Vec3 position) { PlayAt("HitBullet", position); }
    void DestroyEnvironment(AudioMaterial audioMaterial, engine::Vec3 position);
    void ToggleSFX(bool on);

    // The car's view of the facade.
    void UpdateEnginePitch(float pitch) override {
        UpdateEnginePitch(pitch, AudioEngineType::standard);
    }
    void CarDeathByFall(engine::Vec3 position) override {
        CarDeath(position, AudioDeathType::fall, false);
    }

    // Carried for the maker's other games: plain one-shots.
    void UIScroll() { Play2D("UIScroll"); }
    void UIEquipSkin() { Play2D("UIEquipSkin"); }
    void UIPurchaseTokens() { Play2D("UIPurchaseTokens"); }
    void UIGachaCoins() { Play2D("UIGachaCoins"); }
    void UIGachaGems() { Play2D("UIGachaGems"); }
    void UIWhoosh() { Play2D("UIWhoosh"); }
    void UILevelUp() { Play2D("UILevelUp"); }
    void UIFlourishSmallDouble() { Play2D("UIFlourishSmallDouble"); }
    void UIFlourishSparkle() { Play2D("UIFlourishSparkle"); }
    void UIFlourishPop() { Play2D("UIFlourishPop"); }
    void UIShowOffer() { Play2D("UIFlourishPop"); }
    void UIFill() { Play2D("UIFill"); }
    void UIFillSmall() { Play2D("UIFillSmall"); }
    void UIChatSend() { Play2D("UIChatSend"); }
    void UIChatReceive() { Play2D("UIChatReceive"); }
    void UIReady() { Play2D("UIHorn"); }
    void UIOtherJoined() { Play2D("UILevelNumber"); }
    void UIShowMatchTitle() { Play2D("UIMatchTitle"); }
    void UIStartPrivateMatch() { Play2D("UIMatchStart"); }
    void UINotification() { Play2D("UINotification"); }
    void CountCoin() { Play2D("CoinCount"); }
    void CountEndCoin() { Play2D("CoinCountEnd"); }
    void CollectGem() { Play2D("GemCollect"); }
    void CountGem() { Play2D("GemCount"); }
    void CountToken() { Play2D("TokenCount"); }
    void PlayCountSound(std::string_view filename) { Play2D(filename); }
    // One-shots with a pitch.
    void UIChatCountdown(float pitch) { Play2D("UIChatCountdown", 1, pitch); }
    void UIMatchCountdown(float pitch) { Play2D("UIMatchCountdown", 1, pitch); }
    void UIMatchTimer(float pitch) { Play2D("UIMatchTimer", 1, pitch); }
    void UIOtherIsReady(bool isReady) { Play2D("UIHorn", 1, isReady ? 1.0f : 0.75f); }
    void UIWinPrivateMatch();
    void UILosePrivateMatch();
    void UIWinSoccerGoal();
    void UILoseSoccerGoal();
    // Streaks.
    void DropTrophy(const engine::Transform& tf);
    void UISpark();
    // Positional one-shots.
    void CarSpawn(engine::Vec3 pos) { PlayAt("CarSpawn", pos); }
    void CarCrashMetal(engine::Vec3 pos) { PlayAt("CarCrashMetal", pos); }
    void DestroyPowerup(engine::Vec3 pos) { PlayAt("PowerupCollect", pos); }
    void PUHealthDrop(engine::Vec3 pos) { PlayAt("PUHealthDrop", pos); }
    void PUTrapReady(engine::Vec3 pos) { PlayAt("PUTrapReady", pos); }
    void PUOil(engine::Vec3 pos) { PlayAt("PUOil", pos); }
    void PUSpikes(engine::Vec3 pos) { PlayAt("PUSpikes", pos); }
    void PUFlameThrowerExtinguish(engine::Vec3 pos) { PlayAt("PUFlameThrowerExtinguish", pos); }
    void PUHomingLock(engine::Vec3 pos) { PlayAt("PUHomingLockOn", pos); }
    void HitOil(engine::Vec3 pos) { PlayAt("HitOil", pos); }
    void HitLandMine(engine::Vec3 pos) { PlayAt("HitLandMine", pos); }
    void HitFreezeCannon(engine::Vec3 pos) { PlayAt("HitFreezeCannon", pos); }
    void HitTrebuchet(engine::Vec3 pos) { PlayAt("HitTrebuchet", pos); }
    void InitiateQueuedPowerup(engine::Vec3 pos) { PlayAtIfOnScreen("PowerupCollectSuccess", pos); }
    void HitHealth(engine::Vec3 pos) { PlayAtIfOnScreen("HitHealth", pos); }
    void Heal(engine::Vec3 pos, float intensity) { PlayAtIfOnScreen("Heal", pos, intensity); }
    void CarBump(engine::Vec3 collisionPosition, engine::Vec3 relativeVelocity);
    // Attached to a transform, once.
    void PlaneTakeOff(const engine::Transform& tf) { Attach("EnginePropTakeOff", tf, false); }
    void PlaneLand(const engine::Transform& tf) { Attach("EnginePropLand", tf, false); }
    void PUShieldOff(const engine::Transform& tf) { Attach("PUShieldOff", tf, false); }
    void PUBoostFire(const engine::Transform& tf) { Attach("PUBoostFire", tf, false); }
    void PUSpikesOn(const engine::Transform& tf) { Attach("PUSpikesLoop", tf, false); }
    void PUFlameThrowerOn(const engine::Transform& tf, bool isDeep);
    void PUFlameTrailOn(const engine::Transform& tf) { Attach("PUFlameTrailLoop", tf, false); }
    void PUTeleportFire(const engine::Transform& tf, bool isPlayerCar);
    // Attached to a transform, kept.
    void PUHomingLoop(const engine::Transform& tf) { Attach("PUHomingLoop", tf, true); }
    void PUIceBall(const engine::Transform& tf) { Attach("PUIceBall", tf, true); }
    void PlayWindUpCarLoop(const engine::Transform& tf);
    void PlayWindUpCarReleaseLoop(const engine::Transform& tf) {
        Attach("WindUpCarReleaseLoop", tf, true);
    }
    void StartSkid(const engine::Transform& tf);
    void StartSpecial(const engine::Transform& tf, AudioSpecialType type);
    // Stops on a transform.
    void PUSpikesOff(const engine::Transform& tf) { StopOn("PUSpikesLoop", tf); }
    void PUFlameThrowerOff(const engine::Transform& tf, bool isDeep);
    void PUFlameTrailOff(const engine::Transform& tf) { StopOn("PUFlameTrailLoop", tf); }
    void PUHomingLoopStop(const engine::Transform& tf) { StopOn("PUHomingLoop", tf); }
    void StopWindUpCarLoop(const engine::Transform& tf) { StopOn("WindUpCarLoop", tf); }
    void StopWindUpCarReleaseLoop(const engine::Transform& tf) {
        StopOn("WindUpCarReleaseLoop", tf);
    }
    void StopSoundAtTransform(std::string_view sound, const engine::Transform& tf) {
        StopOn(sound, tf);
    }
    void StopSkid(const engine::Transform& tf);
    void StopSpecial(const engine::Transform& tf, AudioSpecialType type, float fadeOutTime);
    void StopSpecialInstantly(const engine::Transform& tf, AudioSpecialType type);
    // Others.
    void PUTeleportEnd(engine::Vec3 pos);
    void PURailGunFire(engine::Vec3 pos, std::string_view weaponLevel);
    void PlayParticleSound(std::string_view filename, const engine::Transform& tf, float lifeTime);
    void BumpEnvironment(AudioMaterial material, engine::Vec3 pos, float velocity);
    void UpdateWindUpCarLoop(const engine::Transform& tf, float volume);
    void PlayGroundBoost(const engine::Transform& tf);
    void PlaySoundAtTransformAndForget(std::string_view sound, const engine::Transform& tf);
    void UpdateRain(float intensity);
    void UpdateBlizzard(float intensity);
    void InitRoom(std::string_view roomName);
    void EndRoom();
    void LeaveRoom();
    void StartReverb(float overTime);
    void StopReverb(float overTime);
    void FadeOutMusic(std::string_view playlistName, float fadeTime);
    void StopAllGameplaySounds();
    void MuteEngine(AudioEngineType type);
    void UnMuteEngine(AudioEngineType type);
    void PauseEngines();
    void UnpauseEngines();
    void ToggleMusic(bool on);
    void ShowAd();
    void HideAd();
    void StartGatchaAnimation();
    void StopGatchaAnimation();
    void AdvancePrestigeSequence();
    void StopPrestigeSequence();
    void ShowMenu() { engineIsOn = false; }
    void HideMenu() {}
    void PlayMusicMenu() {}
    void StopMusicMenu() {}
    void SetMenuFloor(int /*floor*/) {}
    bool IsPositionOnScreen(engine::Vec3 pos) const;
    float CalculateSkidPitch(float force) const;
    float CalculateSkidVolume(float force) const;

    // The record.
    const std::string& LastSound() const { return last_sound_; }
    std::int64_t SoundsRequested() const { return sounds_requested_; }
    float EnginePitch() const { return engine_pitch_; }
    // The last requests, oldest first (at most kRequestsKept).
    int RequestCount() const;
    const Request& RequestAt(int index) const;
    // Requests of a group still in the record.
    int CountRequests(std::string_view group) const;
    void ClearRequests();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<AudioManager>& t);

    // Fields.
    float screenSizeMargin = 100;
    std::string masterMixer = "Master";  // owns "sfxVolume" and "musicVolume"
    std::string sfxMixer = "SFX";        // owns "ReverbAmt"
    std::string adOn = "adOn";
    std::string adOff = "adOff";
    std::string musicNormal = "musicNormal";
    std::string musicFiltered = "musicFiltered";
    bool isSkidding = false;
    float currentLateralForce = 0;
    bool engineIsOn = false;
    std::int32_t trophyDropCount = 0;
    std::int32_t trophyCollectCount = 0;
    std::int32_t coinCount = 0;
    std::int32_t uiSparkCount = 0;
    engine::RoutineHandle trophyDropTimer;
    engine::RoutineHandle trophyCollectTimer;
    engine::RoutineHandle coinTimer;
    engine::RoutineHandle uiSparkTimer;
    bool musicOn = true;
    bool soundOn = true;

private:
    void Play2D(std::string_view group, float volume = 1, float pitch = 0);
    void PlayAt(std::string_view group, engine::Vec3 position, float volume = 1, float pitch = 0);
    void PlayAtIfOnScreen(std::string_view group, engine::Vec3 position, float volume = 1);
    void Attach(std::string_view group, const engine::Transform& tf, bool kept, float pitch = 0);
    void StopOn(std::string_view group, const engine::Transform& tf);
    void StopGroup(std::string_view group);
    Request& Record(Request::Kind kind, std::string_view group);
    // Restarts a streak's reset timer: the counter returns to 0 after `seconds` without a call.
    void RestartStreakTimer(engine::RoutineHandle& timer, std::int32_t& counter, double seconds);
    engine::Routine ResetStreakAfter(std::int32_t* counter, double seconds);
    engine::Routine DelayedPlay(std::string name, float delay);
    engine::Routine ReverbRamp(float target, float overTime);
    engine::Routine MusicFade(std::string playlist, float fadeTime);
    engine::Routine FadeOutSoundAfter(float lifeTime, std::string filename,
                                      engine::Handle<engine::GameObject> tf);
    void SetReverb(float value);

    static inline engine::InstanceSlot<AudioManager> instance_;
    std::string last_sound_;
    std::int64_t sounds_requested_ = 0;
    float engine_pitch_ = 0;
    std::array<Request, kRequestsKept> requests_{};
    int request_next_ = 0;
    int request_count_ = 0;
    engine::RoutineHandle reverb_ramp_;
    engine::RoutineHandle music_fade_;
};
