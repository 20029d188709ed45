// The audio manager: streaks as heard, the engine loop, deaths, delays, the mixer settings and
// the car's routing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio_manager_fixture.h"
#include "platform/core/time.h"
#include "platform/store/save_store.h"
#include "support/log_capture.h"

namespace audio_manager_test {
namespace {

using Kind = AudioManager::Request::Kind;
using testing_support::LogCapture;

// Each crown in a streak adds a twelfth to the pitch: 1.5, then 1.5 + 1/12 = 1.5833, up to 1.5 +
// 4/12 = 1.8333. The tone is 1000 Hz, so the frequency heard is 1000 times the pitch, checked to
// within one percent.
TEST_F(ManagerFixture, FiveCrownsClimbInPitchAndAPauseStartsAgain) {
    const float expected[] = {1.5f, 1.5833f, 1.6667f, 1.75f, 1.8333f};
    for (float pitch : expected) {
        audio->CollectTrophy(car->transform());
        EXPECT_NEAR(Last().pitch, pitch, 1e-3f);
        EXPECT_EQ(Last().kind, Kind::Attach);
        EXPECT_NEAR(Frequency(Listen(0.2), 0.02), 1000.0 * pitch, 10.0 * pitch);
        // With the 0.2 s above, crowns come 0.3 s apart. That outlasts the 0.25 s tone, so two
        // crowns do not sound together, yet it is short enough to keep the streak.
        Listen(0.1);
    }
    Listen(1.0);
    audio->CollectTrophy(car->transform());
    EXPECT_NEAR(Frequency(Listen(0.2), 0.02), 1500.0, 15.0) << "the streak starts again";
    // The crown just collected is already counted, so a fresh streak reads 1 and not 0.
    EXPECT_EQ(audio->trophyCollectCount, 1);
}

// The pitch climbs in eleven equal steps of 0.6 / 11, so the first coin plays at 0.9 and the
// twelfth at 0.9 + 0.6 = 1.5.
TEST_F(ManagerFixture, TwelveCoinsRiseFromPointNineToOnePointFive) {
    for (int i = 0; i < 12; ++i) {
        audio->CollectCoin();
        EXPECT_NEAR(Last().pitch, 0.9f + 0.6f / 11.0f * float(i), 1e-4f) << i;
        EXPECT_EQ(Last().Group(), "CoinCollect");
        // The last coin is not listened to here, so that its tone is still there to be measured
        // after the loop.
        if (i < 11)
            Listen(0.15);
    }
    EXPECT_FLOAT_EQ(Last().pitch, 1.5f);
    EXPECT_NEAR(Frequency(Listen(0.08), 0.01), 1500.0, 15.0);
    Listen(2.1);
    EXPECT_EQ(audio->coinCount, 0) << "two seconds without a coin end the streak";
}

TEST_F(ManagerFixture, TheEngineLoopStartsOnTheFirstUpdateAndPitchZeroLeavesItsPitch) {
    // Calls through the VehicleAudio reference check the manager as the car sees it, while the
    // state is read from the manager itself.
    VehicleAudio& vehicle = *audio;
    // Zero still starts the loop, which then sounds at its own 200 Hz.
    vehicle.UpdateEnginePitch(0);
    EXPECT_TRUE(audio->engineIsOn);
    EXPECT_TRUE(service.IsPlaying("EngineStandard"));
    EXPECT_NEAR(Frequency(Listen(0.3), 0.05), 200.0, 2.0);
    vehicle.UpdateEnginePitch(1.5f);
    EXPECT_NEAR(Frequency(Listen(0.3), 0.05), 300.0, 3.0);
    // Zero keeps the pitch last set: the loop stays at 200 x 1.5 = 300 Hz and does not fall back
    // to 200 Hz.
    vehicle.UpdateEnginePitch(0);
    EXPECT_NEAR(Frequency(Listen(0.3), 0.05), 300.0, 3.0);
    EXPECT_EQ(audio->CountRequests("EngineStandard"), 1) << "started once";
    vehicle.StopAllEngines();
    EXPECT_FALSE(audio->engineIsOn);
    EXPECT_FALSE(service.IsPlaying("EngineStandard"));
}

TEST_F(ManagerFixture, StopAllEnginesNamesEveryEngineSilently) {
    audio->UpdateEnginePitch(1, AudioEngineType::standard);
    // Capture begins after the engine has started, so the log holds just what StopAllEngines
    // writes.
    LogCapture log;
    audio->StopAllEngines();
    EXPECT_TRUE(log.Entries().empty()) << "23 engines and the sirens are not in this bank";
    EXPECT_FALSE(service.IsPlaying("EngineStandard"));
}

TEST_F(ManagerFixture, AFallDeathPlaysTenUnitsBelowTheCar) {
    VehicleAudio& vehicle = *audio;
    // The height becomes 2 - 10 = -8, while x and z stay as given.
    vehicle.CarDeathByFall({1, 2, 3});
    EXPECT_EQ(Last().Group(), "DeathFall");
    EXPECT_EQ(Last().kind, Kind::PlayAt);
    EXPECT_EQ(Last().position, engine::Vec3(1, -8, 3));
    // Heard from the car's place: 10 units down is half as loud as at the group's 5-unit
    // minimum distance in the same direction.
    service.SetListener({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
    const double below = Rms(Listen(0.3), -1, 0.1);
    // The group loops, so without this stop the first sound would still be in the second
    // measurement.
    service.Stop("DeathFall");
    audio->PlaySoundAtPosition("DeathFall", {1, -3, 3});
    const double beside = Rms(Listen(0.3), -1, 0.1);
    EXPECT_NEAR(Db(below) - Db(beside), -6.02, 0.5);
}

TEST_F(ManagerFixture, ADelayedPlayWaitsRealTimeWhateverTheTimeScale) {
    // At four times speed, a delay counted in game time would run out after 0.125 s of listening.
    // Counted in real time it is still waiting at 0.4 s and has ended by 0.55 s.
    engine.clock().time_scale = 4;
    audio->PlaySound("UIIntroMusic", 0.5f);
    Listen(0.4);
    EXPECT_FALSE(service.IsPlaying("UIIntroMusic")) << "1.6 s of game time, 0.4 s of real time";
    Listen(0.15);
    EXPECT_TRUE(service.IsPlaying("UIIntroMusic"));
    engine.clock().time_scale = 1;
}

TEST_F(ManagerFixture, ToggleSfxSilencesEffectsAndLeavesMusic) {
    // Switching effects off takes sfxVolume to -80 and leaves musicVolume at 0, so the two
    // switches work on separate mixer parameters.
    audio->ToggleSFX(false);
    EXPECT_FALSE(audio->soundOn);
    EXPECT_EQ(Parameter("Master", "sfxVolume"), -80.0f);
    EXPECT_EQ(Parameter("Master", "musicVolume"), 0.0f);
    // The click is a looping tone started while effects are silenced. It keeps playing unheard,
    // which is why it can be heard below once effects are back and music is off.
    audio->UIClick();
    audio->PlaySound("UIIntroMusic", 0);
    EXPECT_NEAR(Frequency(Listen(0.3), 0.05), 300.0, 3.0) << "only the music is heard";
    audio->ToggleSFX(true);
    EXPECT_EQ(Parameter("Master", "sfxVolume"), 0.0f);
    audio->ToggleMusic(false);
    EXPECT_EQ(Parameter("Master", "musicVolume"), -80.0f);
    EXPECT_NEAR(Frequency(Listen(0.3), 0.05), 1200.0, 12.0) << "only the click is heard";
}

TEST_F(ManagerFixture, TheAudioOnKeyDecidesWhetherEffectsStartOn) {
    // The stored 0 must be in place before the second manager is created, since its state is
    // checked after a single frame. Deleting the key then shows what a manager does when nothing
    // is stored.
    engine::SaveStore().SetInt(AudioManager::AUDIO_ON_KEY, 0);
    auto& second = engine::GameObject::Create("Audio2").AddComponent<AudioManager>();
    Frames(1);
    EXPECT_FALSE(second.soundOn);
    EXPECT_EQ(Parameter("Master", "sfxVolume"), -80.0f);
    engine::SaveStore().DeleteKey(AudioManager::AUDIO_ON_KEY);
    auto& third = engine::GameObject::Create("Audio3").AddComponent<AudioManager>();
    Frames(1);
    EXPECT_TRUE(third.soundOn) << "on by default";
    // The managers share one mixer, so this also shows that the third one raised the volume the
    // second had lowered.
    EXPECT_EQ(Parameter("Master", "sfxVolume"), 0.0f);
}

TEST_F(ManagerFixture, TheCarsCallsReachTheManager) {
    VehicleAudio& vehicle = *audio;
    vehicle.CarCrash({4, 0, 9});
    EXPECT_EQ(Last().Group(), "CarCrash");
    EXPECT_EQ(Last().position, engine::Vec3(4, 0, 9));
    vehicle.CollectTrophy(car->transform());
    EXPECT_EQ(Last().Group(), "TrophyCollect");
    vehicle.PlaySoundAtTransform("PUBoostFire", car->transform());
    EXPECT_EQ(Last().kind, Kind::Attach);
    EXPECT_TRUE(Last().kept);
    EXPECT_TRUE(service.IsPlaying("PUBoostFire"));
    // There is no camera in this test, and the break is requested all the same: unlike a bump, it
    // does not depend on being on screen.
    audio->DestroyEnvironment(AudioMaterial::rock, {0, 0, 5});
    EXPECT_EQ(Last().Group(), "EnvBreakRock");
}

// The full range is -10000 to 0. Half of the one-second ramp gives -5000; the half-second ramp
// back starts there and is at -7500 after 0.25 s. The tolerance of 200 is a little more than one
// frame's step of 10000 / 60, about 167.
TEST_F(ManagerFixture, TheReverbRampEndsOnTargetAndANewRampReplacesIt) {
    audio->StartReverb(1.0f);
    Listen(0.5);
    EXPECT_NEAR(Parameter("SFX", "ReverbAmt"), -5000, 200);
    audio->StopReverb(0.5f);  // from where the first got to
    Listen(0.25);
    EXPECT_NEAR(Parameter("SFX", "ReverbAmt"), -7500, 200);
    Listen(0.5);
    EXPECT_EQ(Parameter("SFX", "ReverbAmt"), -10000.0f) << "exactly, and the first ramp is gone";
    // A zero or negative duration sets the target within the call, so no frame is stepped before
    // the check.
    audio->StartReverb(0);
    EXPECT_EQ(Parameter("SFX", "ReverbAmt"), 0.0f);
    audio->StopReverb(-1);
    EXPECT_EQ(Parameter("SFX", "ReverbAmt"), -10000.0f);
    audio->StartReverb(0.3f);
    Listen(0.5);
    EXPECT_EQ(Parameter("SFX", "ReverbAmt"), 0.0f);
}

TEST_F(ManagerFixture, AMusicFadeStopsThePlaylistAndANewFadeReplacesIt) {
    service.StartPlaylist("Music");
    Listen(0.1);
    ASSERT_TRUE(service.IsPlaying("MusicTone"));
    audio->FadeOutMusic("Music", 1.0f);
    Listen(0.5);
    EXPECT_NEAR(service.PlaylistVolume("Music"), 0.5f, 0.05f);
    // The second fade starts while the first is half done and ends sooner, so the music is gone
    // 0.3 s later, before the first fade would have finished.
    audio->FadeOutMusic("Music", 0.2f);
    Listen(0.3);
    EXPECT_FALSE(service.IsPlaying("MusicTone"));
    Listen(0.8);  // the first fade's stop never comes back to restart or stop anything
    service.StartPlaylist("Music");
    Listen(0.1);
    EXPECT_TRUE(service.IsPlaying("MusicTone"));
    // A zero duration stops the playlist at once, with no frame in between.
    audio->FadeOutMusic("Music", 0);
    EXPECT_FALSE(service.IsPlaying("MusicTone"));
}

TEST_F(ManagerFixture, AParticleSoundWarnsEveryTimeItIsMissingAndFadesAfterItsLife) {
    LogCapture log;
    audio->PlayParticleSound("Smoke", car->transform(), 0);
    audio->PlayParticleSound("Smoke", car->transform(), 0);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AudioManager was asked to play particle sound Smoke but asset does "
                             "not exist"));
    // The tone loops, so it would not end by itself; its falling level and final silence come from
    // the fade that follows the one-second life.
    audio->PlayParticleSound("Sparkle", car->transform(), 1.0f);
    EXPECT_TRUE(Last().kept);
    const double playing = Rms(Listen(1.0), -1, 0.5);
    const double fading = Rms(Listen(2.0), -1, 1.5);
    EXPECT_LT(fading, playing * 0.7);
    Listen(1.2);
    EXPECT_FALSE(service.IsPlaying("Sparkle"));
}

TEST_F(ManagerFixture, StopAllGameplaySoundsLogsAndStopsTheGameplayBuses) {
    audio->UpdateEnginePitch(1, AudioEngineType::standard);
    audio->PlaySoundAtTransform("PUBoostFire", car->transform());
    // The click plays on the UI bus and is the control here: it must survive a stop that ends the
    // engine and power-up sounds.
    audio->UIClick();
    LogCapture log;
    audio->StopAllGameplaySounds();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stop all gameplay sounds"));
    EXPECT_FALSE(audio->engineIsOn);
    EXPECT_FALSE(service.IsPlaying("EngineStandard"));
    EXPECT_FALSE(service.IsPlaying("PUBoostFire"));
    EXPECT_TRUE(service.IsPlaying("UIClick"));
}

TEST_F(ManagerFixture, TheMusicSnapshotsActOnlyWhileMusicIsOn) {
    // The fields hold the names of mixer snapshots. The one for a shown ad takes musicDuck to -40
    // and the one for a hidden ad returns it to 0.
    audio->adOn = "duck";
    audio->adOff = "open";
    audio->ShowAd();
    Listen(0.3);
    EXPECT_EQ(Parameter("Master", "musicDuck"), -40.0f);
    audio->HideAd();
    Listen(0.3);
    EXPECT_EQ(Parameter("Master", "musicDuck"), 0.0f);
    audio->ToggleMusic(false);
    // HideAd left the parameter at 0, so if the snapshot were applied with music off, it would
    // show as -40 here.
    audio->ShowAd();
    Listen(0.3);
    EXPECT_EQ(Parameter("Master", "musicDuck"), 0.0f);
}

}  // namespace
}  // namespace audio_manager_test
