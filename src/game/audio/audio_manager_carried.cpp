// Operations the manager carries for the maker's other games; no caller in this game.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/audio/audio_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace {

engine::AudioService& Service() {
    return engine::AudioService::Get();
}

// A NaN would pass through std::clamp unchanged, so it is turned into 0 first. Infinity gives 0
// too, not 1.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// The groups of a special: started (kept, attached), faded out, stopped at once; null for none.
struct SpecialGroups {
    const char* start;
    const char* fade;
    const char* instant;
};

// The one table behind StartSpecial, StopSpecial and StopSpecialInstantly. A null entry makes the
// matching call do nothing: for dragon, StopSpecial has no effect while StopSpecialInstantly stops
// it.
SpecialGroups GroupsOf(AudioSpecialType type) {
    switch (type) {
        case AudioSpecialType::icecream:
            return {"SirenIceCream", "SirenIceCream", "SirenIceCream"};
        case AudioSpecialType::siren:
            return {"SirenPolice", "SirenPolice", "SirenPolice"};
        case AudioSpecialType::firehose:
            return {"FireHose", "FireHose", "FireHose"};
        case AudioSpecialType::sirenshort:
            return {"SirenPoliceShort", nullptr, nullptr};
        case AudioSpecialType::dragon:
            return {"SirenDragon", nullptr, "SirenDragon"};
        case AudioSpecialType::horse:
            return {"SirenHorse", nullptr, nullptr};
        case AudioSpecialType::submarine:
            return {"SirenSub", nullptr, nullptr};
        case AudioSpecialType::icecreamevil:
            return {"SirenIceCreamEvil", "SirenIceCreamEvil", "SirenIceCreamEvil"};
        case AudioSpecialType::party:
            return {"SirenParty", "SirenParty", "SirenParty"};
        case AudioSpecialType::none:
            break;
    }
    return {nullptr, nullptr, nullptr};
}

}  // namespace

void AudioManager::UIWinPrivateMatch() {
    Play2D("UIMatchWin", 1, 0.89f);
    Play2D("UICrateFire");
    Play2D("UICrateElectricity");
}

void AudioManager::UILosePrivateMatch() {
    Play2D("UIMatchLose", 1, 0.89f);
    Play2D("UICrateFire");
    Play2D("UICrateElectricity");
}

void AudioManager::UIWinSoccerGoal() {
    Play2D("UIMatchWin", 1, 1.0f);
    Play2D("UICrateFire");
    Play2D("UICrowdGasp");
}

void AudioManager::UILoseSoccerGoal() {
    Play2D("UIMatchLose", 1, 0.89f);
    Play2D("UICrowdGasp");
}

// Impact strength grows with the relative speed and is capped: a speed of 5 gives 0.25, and 20 or
// more gives 1.
void AudioManager::CarBump(engine::Vec3 collisionPosition, engine::Vec3 relativeVelocity) {
    PlayAtIfOnScreen("CarBump", collisionPosition, Clamp01(glm::length(relativeVelocity) / 20.0f));
}

void AudioManager::PUFlameThrowerOn(const engine::Transform& tf, bool isDeep) {
    Attach("PUFlameThrowerLoop", tf, false);
    if (isDeep)
        Attach("PUFlameThrowerLoopDeep", tf, false);
}

// Pass the same transform and `isDeep` as for PUFlameThrowerOn; with false, a deep loop that was
// started is not stopped here.
void AudioManager::PUFlameThrowerOff(const engine::Transform& tf, bool isDeep) {
    StopOn("PUFlameThrowerLoop", tf);
    if (isDeep)
        StopOn("PUFlameThrowerLoopDeep", tf);
}

// For the player's car the whole engine bus is paused, not just that car's sound. It stays so
// until something unpauses it, here PUTeleportEnd or UnpauseEngines.
void AudioManager::PUTeleportFire(const engine::Transform& tf, bool isPlayerCar) {
    Attach("PUTeleportFire", tf, false);
    if (isPlayerCar)
        Service().PauseBus("Engines");
}

void AudioManager::PUTeleportEnd(engine::Vec3 pos) {
    PlayAt("PUTeleportEnd", pos);
    Service().UnpauseBus("Engines");
}

void AudioManager::PlayWindUpCarLoop(const engine::Transform& tf) {
    Attach("WindUpCarLoop", tf, true);
    Service().SetGroupVolume("WindUpCarLoop", 0.5f);
}

void AudioManager::UpdateWindUpCarLoop(const engine::Transform& /*tf*/, float volume) {
    if (Service().IsPlaying("WindUpCarLoop"))
        Service().SetGroupVolume("WindUpCarLoop", volume + 0.5f);
}

void AudioManager::StartSpecial(const engine::Transform& tf, AudioSpecialType type) {
    if (const char* group = GroupsOf(type).start)
        Attach(group, tf, true);
}

// `fadeOutTime` is the wait before the fade, not its length. FadeOutSoundAfter then fades for 3
// seconds, so a value of 2 starts the fade at 2 seconds and stops the sound at 5. The object goes
// in as a handle because it may be destroyed while the routine waits.
void AudioManager::StopSpecial(const engine::Transform& tf, AudioSpecialType type,
                               float fadeOutTime) {
    if (const char* group = GroupsOf(type).fade)
        StartRoutine(FadeOutSoundAfter(fadeOutTime, group,
                                       engine::Handle<engine::GameObject>(&tf.gameObject())));
}

void AudioManager::StopSpecialInstantly(const engine::Transform& tf, AudioSpecialType type) {
    if (const char* group = GroupsOf(type).instant)
        StopOn(group, tf);
}

// The shot is played before the level is read, so a bad level costs only the extra layer. Levels
// below 2 have no layer, and 4 and above share one.
void AudioManager::PURailGunFire(engine::Vec3 pos, std::string_view weaponLevel) {
    PlayAt("PURailGunFire", pos);
    int level = 0;
    const char* end = weaponLevel.data() + weaponLevel.size();
    const auto [ptr, ec] = std::from_chars(weaponLevel.data(), end, level);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // the end pointer is checked as well: "3x" parses as 3 but is refused. Leading spaces, a plus
    // sign and numbers too large for an int are refused too.
    if (weaponLevel.empty() || ec != std::errc() || ptr != end) {
        engine::Log::Warning("PURailGunFire: weapon level '{0}' is not a whole number; no layer",
                             weaponLevel);
        return;
    }
    if (level >= 4)
        PlayAt("PULayerMagic", pos);
    else if (level == 3)
        PlayAt("PULayerElectric", pos);
    else if (level == 2)
        PlayAt("PULayerFire", pos);
}

// The large wood and voxel materials share the group of the small ones. `none`, `squishy` and
// unknown values leave the group null and make no sound.
void AudioManager::BumpEnvironment(AudioMaterial material, engine::Vec3 pos, float velocity) {
    const char* group = nullptr;
    switch (material) {
        case AudioMaterial::rock:
            group = "EnvBumpRock";
            break;
        case AudioMaterial::metal:
            group = "EnvBumpMetal";
            break;
        case AudioMaterial::wood:
        case AudioMaterial::woodbig:
            group = "EnvBumpWood";
            break;
        case AudioMaterial::ceramic:
            group = "EnvBumpCeramic";
            break;
        case AudioMaterial::cardboard:
            group = "EnvBumpCardboard";
            break;
        case AudioMaterial::rubber:
            group = "EnvBumpRubber";
            break;
        case AudioMaterial::voxel:
        case AudioMaterial::voxelbig:
            group = "EnvBumpVoxel";
            break;
        default:
            break;
    }
    // The result runs from 0 to 0.7: a velocity of 10 gives 0.5 * 0.7 = 0.35, and 20 or more gives
    // 0.7. A negative velocity gives 0.
    if (group)
        PlayAtIfOnScreen(group, pos, Clamp01(velocity * 0.05f) * 0.7f);
}

void AudioManager::PlayGroundBoost(const engine::Transform& tf) {
    PlayAtIfOnScreen("EnvGroundBoost", tf.Position());
}

// Only the position at the time of the call is handed on, not the transform, so the sound is not
// tied to where the object goes later.
void AudioManager::PlaySoundAtTransformAndForget(std::string_view sound,
                                                 const engine::Transform& tf) {
    PlayAt(sound, tf.Position());
}

// The intensity goes to the service as given, without the clamping that impact sounds get.
void AudioManager::UpdateRain(float intensity) {
    Service().SetGroupVolume("AmbRain", intensity);
}

void AudioManager::UpdateBlizzard(float intensity) {
    Service().SetGroupVolume("AmbBlizzard", intensity);
}

// The event is fired on the manager's own object, and EndRoom fires its counterpart on the same
// one; the room name plays no part.
void AudioManager::InitRoom(std::string_view /*roomName*/) {
    Service().FireEvent("StartEnvEmitters", &gameObject());
}

// Besides stopping the emitters, this resets the engine pitch to 0 through StopAllEngines.
void AudioManager::EndRoom() {
    Service().FireEvent("StopEnvEmitters", &gameObject());
    StopAllEngines();
}

void AudioManager::LeaveRoom() {
    EndRoom();
}

// Clears the engine flag and stops three buses, then the homing loop by its own group name. Music
// is not touched.
void AudioManager::StopAllGameplaySounds() {
    engine::Log::Info("stop all gameplay sounds");
    engineIsOn = false;
    Service().StopBus("Engines");
    Service().StopBus("Powerups");
    Service().StopBus("Environment");
    StopGroup("PUHomingLoop");
}

void AudioManager::MuteEngine(AudioEngineType type) {
    Service().SetMuted(GetEngineString(type), true);
}

void AudioManager::UnMuteEngine(AudioEngineType type) {
    Service().SetMuted(GetEngineString(type), false);
}

void AudioManager::PauseEngines() {
    Service().PauseBus("Engines");
}

void AudioManager::UnpauseEngines() {
    Service().UnpauseBus("Engines");
}

// The flag also decides whether ShowAd, HideAd and StartGatchaAnimation change snapshots, so music
// should be switched here and not by setting the mixer parameter alone.
void AudioManager::ToggleMusic(bool on) {
    musicOn = on;
    Service().SetParameter(masterMixer, "musicVolume", on ? 0.0f : -80.0f);
}

void AudioManager::ShowAd() {
    if (musicOn)
        Service().TransitionToSnapshot(adOn, 0.25f);
}

void AudioManager::HideAd() {
    if (musicOn)
        Service().TransitionToSnapshot(adOff, 0.25f);
}

void AudioManager::StartGatchaAnimation() {
    if (musicOn)
        Service().TransitionToSnapshot(musicFiltered, 1.5f);
}

// Unlike the start, this does not look at `musicOn`: music may be switched off during the
// animation, and the filtered snapshot must still be left.
void AudioManager::StopGatchaAnimation() {
    Service().TransitionToSnapshot(musicNormal, 2.0f);
}

void AudioManager::AdvancePrestigeSequence() {
    Service().TransitionToSnapshot(musicNormal, 0.5f);
}

void AudioManager::StopPrestigeSequence() {
    Service().TransitionToSnapshot(musicNormal, 0.5f);
}
