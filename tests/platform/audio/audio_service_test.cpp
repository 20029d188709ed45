// The audio service heard through the loopback device: pitch, level, mixer, buses, voices,
// position, playlists, events and the silent modes.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <string>
#include <vector>

#include "loopback.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace audio_test {
namespace {

using engine::AudioDeviceKind;
using engine::AudioPlay;
using engine::AudioService;
using testing_support::LogCapture;

// Opens a service on the loopback device, so time moves on only as a test calls Listen. gtest
// builds a new fixture for each test, so mixer values, pauses and running voices do not carry
// over.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.Open(AudioDeviceKind::Loopback));
        service.LoadBank(TestBank());
        // The listener at the origin looking down +z (the engine's forward).
        service.SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    }

    // Declared before the service so that it is destroyed after it: members go in reverse order,
    // so objects that a voice still follows outlive the service.
    engine::Engine world;  // objects to follow
    AudioService service{AudioService::kDefaultVoices};
};

// Tone is a 500 Hz loop, so pitch 1.5 must be heard as 750 Hz and a group pitch of 2 as 1000 Hz;
// if the two multiplied, 1500 Hz would come out. The tolerances are one per cent.
TEST_F(Loopback, PitchIsHeardAsTheToneFrequency) {
    AudioPlay play;
    play.pitch = 1.5f;
    ASSERT_TRUE(service.Play("Tone", play));
    const Mix at_one_and_a_half = Listen(service, 0.5);
    EXPECT_NEAR(Frequency(at_one_and_a_half, 0.05), 750.0, 7.5);

    // Retuning the group retunes the playing copy.
    service.SetGroupPitch("Tone", 2.0f);
    EXPECT_NEAR(Frequency(Listen(service, 0.5), 0.05), 1000.0, 10.0);
    // Non-positive or NaN pitches are ignored.
    service.SetGroupPitch("Tone", 0.0f);
    service.SetGroupPitch("Tone", std::nanf(""));
    EXPECT_NEAR(Frequency(Listen(service, 0.5), 0.05), 1000.0, 10.0);
}

// A gain of 0.5 is 20 * log10(0.5) = -6.02 dB. The first copy is stopped before the second starts,
// because Tone allows two voices and both would otherwise sound together.
TEST_F(Loopback, HalfVolumeIsSixDecibelsDown) {
    service.Play("Tone");
    const double full = Rms(Listen(service, 0.5), -1, 0.1);
    service.Stop("Tone");
    AudioPlay half;
    half.volume = 0.5f;
    service.Play("Tone", half);
    const double quieter = Rms(Listen(service, 0.5), -1, 0.1);
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(Db(quieter) - Db(full), -6.02, 0.3);
}

// Tone is on the UI bus, scaled by sfxVolume, and Tune is on the Music bus, scaled by musicVolume.
// Turning down both must bring the mix under 1e-5, which is -100 dBFS.
TEST_F(Loopback, SfxVolumeSilencesEffectsButNotMusic) {
    service.Play("Tone");
    service.Play("Tune");
    const double both = Rms(Listen(service, 0.3), -1, 0.1);
    ASSERT_TRUE(service.SetParameter("Master", "sfxVolume", -80));
    const Mix music_only = Listen(service, 0.5);
    EXPECT_NEAR(Frequency(music_only, 0.1), 300.0, 3.0) << "only the music's tone is left";
    EXPECT_LT(Rms(music_only, -1, 0.1), both);
    ASSERT_TRUE(service.SetParameter("Master", "musicVolume", -80));
    EXPECT_LT(Rms(Listen(service, 0.3), -1, 0.1), 1e-5);
}

struct ClampCase {
    const char* name;
    const char* mixer;
    const char* parameter;
    float write;
    float expected;
};
using testing_support::PrintTo;

// Loopback already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MixerClamp : public Loopback, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(MixerClamp, WritesAreClampedToTheParameterRange) {
    const ClampCase& c = GetParam();
    ASSERT_TRUE(service.SetParameter(c.mixer, c.parameter, c.write));
    // Lies outside every range in the test bank, so a GetParameter that answers true without
    // writing the value cannot pass.
    float value = 12345;
    ASSERT_TRUE(service.GetParameter(c.mixer, c.parameter, value));
    EXPECT_FLOAT_EQ(value, c.expected);
}

// The limits come from the test bank: -80 to 20 for both volumes, -10000 to 0 for ReverbAmt.
// Values in range or exactly on a limit must come back unchanged, and minus infinity is clamped
// like an ordinary low value.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixerClamp,
    ::testing::Values(ClampCase{"sfx above twenty", "Master", "sfxVolume", 50, 20},
                      ClampCase{"sfx below silence", "Master", "sfxVolume", -200, -80},
                      ClampCase{"sfx in range", "Master", "sfxVolume", -12.5f, -12.5f},
                      ClampCase{"music above twenty", "Master", "musicVolume", 21, 20},
                      ClampCase{"music below silence", "Master", "musicVolume", -81, -80},
                      ClampCase{"reverb above full", "SFX", "ReverbAmt", 5, 0},
                      ClampCase{"reverb below off", "SFX", "ReverbAmt", -20000, -10000},
                      ClampCase{"reverb off exactly", "SFX", "ReverbAmt", -10000, -10000},
                      ClampCase{"reverb infinite", "SFX", "ReverbAmt", -INFINITY, -10000}),
    testing_support::CaseName{});

// NaN compares false with every number, so clamping has no place to put it. The write is refused
// as a whole and the earlier -6 must survive.
TEST_F(Loopback, NanIsRefusedWithAWarningAndUnknownParametersAnswerFalse) {
    LogCapture log;
    service.SetParameter("Master", "sfxVolume", -6);
    EXPECT_FALSE(service.SetParameter("Master", "sfxVolume", std::nanf("")));
    float value = 0;
    service.GetParameter("Master", "sfxVolume", value);
    EXPECT_FLOAT_EQ(value, -6);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
    EXPECT_FALSE(service.SetParameter("Master", "noSuchThing", 0));
    EXPECT_FALSE(service.GetParameter("Nope", "sfxVolume", value));
}

// The snapshot duck aims at -40 dB in 1 s, so 0.5 s brings it to -20. Each frame moves the value
// by 40/60 = 0.67 dB, more than the tolerance of 0.5, so one update too many or too few fails.
TEST_F(Loopback, SnapshotsMoveLinearlyEndExactlyAndANewOneReplacesTheRunningOne) {
    ASSERT_TRUE(service.TransitionToSnapshot("duck", 1.0f));
    Listen(service, 0.5);
    float duck = 0;
    service.GetParameter("Master", "musicDuck", duck);
    EXPECT_NEAR(duck, -20, 0.5);
    // "open" starts from where "duck" got to, over its own time.
    service.TransitionToSnapshot("open", 0.5f);
    Listen(service, 0.25);
    service.GetParameter("Master", "musicDuck", duck);
    EXPECT_NEAR(duck, -10, 0.5);
    Listen(service, 0.5);
    service.GetParameter("Master", "musicDuck", duck);
    EXPECT_EQ(duck, 0.0f);
    // No time: at once.
    service.TransitionToSnapshot("duck", 0);
    // Read with no Listen in between, so the value must be set inside the call and not by the next
    // Update.
    service.GetParameter("Master", "musicDuck", duck);
    EXPECT_EQ(duck, -40.0f);
    EXPECT_FALSE(service.TransitionToSnapshot("nothing", 1));
}

// A fade from 1 to 0 in 1 s stands at 0.5 halfway. The next one climbs from there to 1 in 0.5 s,
// so 0.25 s later the volume is 0.5 + 0.5 * 0.5 = 0.75; starting again from 0 would give 0.5.
TEST_F(Loopback, PlaylistFadesReplaceEachOtherAndEndOnTarget) {
    service.StartPlaylist("Tunes");
    const double full = Rms(Listen(service, 0.3), -1, 0.1);
    ASSERT_GT(full, 0.01);
    service.FadePlaylist("Tunes", 0, 1.0f);
    Listen(service, 0.5);
    EXPECT_NEAR(service.PlaylistVolume("Tunes"), 0.5f, 0.03f);
    service.FadePlaylist("Tunes", 1, 0.5f);  // replaces the fade out
    Listen(service, 0.25);
    EXPECT_NEAR(service.PlaylistVolume("Tunes"), 0.75f, 0.03f);
    Listen(service, 0.5);
    EXPECT_EQ(service.PlaylistVolume("Tunes"), 1.0f);
    service.FadePlaylist("Tunes", 0, -1);
    EXPECT_EQ(service.PlaylistVolume("Tunes"), 0.0f);
    EXPECT_LT(Rms(Listen(service, 0.2), -1, 0.05), 1e-5);
    service.StopPlaylist("Tunes");
    EXPECT_FALSE(service.IsPlaying("Tune"));
}

TEST_F(Loopback, APausedBusIsSilentAndHoldsItsDelayedPlays) {
    service.Play("Tone");
    service.PauseBus("UI");
    AudioPlay later;
    later.delay = 0.1f;
    service.Play("Blip", later);
    EXPECT_LT(Rms(Listen(service, 0.4)), 1e-5);
    EXPECT_TRUE(service.IsPlaying("Tone"));
    EXPECT_TRUE(service.IsPlaying("Blip")) << "waiting, not dropped";
    service.UnpauseBus("UI");
    EXPECT_GT(Rms(Listen(service, 0.3)), 0.01);
    service.StopBus("UI");
    EXPECT_FALSE(service.IsPlaying("Tone"));
}

// Blip's 0.2 s delay and 0.2 s length would both be over within the 0.5 s pause, so finding it
// still playing shows that its clock stood still.
TEST_F(Loopback, PausingTheApplicationSilencesTheMixAndHoldsEveryVoice) {
    service.Play("Tone");
    AudioPlay later;
    later.delay = 0.2f;
    service.Play("Blip", later);
    service.SetPaused(true);
    EXPECT_LT(Rms(Listen(service, 0.5)), 1e-6);
    EXPECT_TRUE(service.IsPlaying("Blip")) << "its delay did not run out while paused";
    service.SetPaused(false);
    const Mix resumed = Listen(service, 0.5);
    Mix first = resumed;
    // The cast comes before the doubling so that the cut falls between stereo frames: 0.18 s at
    // 48000 Hz is 8640 frames, or 17280 floats.
    first.samples.resize(static_cast<std::size_t>(0.18 * first.rate) * 2);
    EXPECT_NEAR(Frequency(first, 0.02), 500.0, 5.0) << "the tone alone until the blip's delay ends";
    // Blip sounds from about 0.2 to 0.4 s, which is 0.15 s of the 0.25 s measured. Two equal tones
    // add in power, so the level rises by about sqrt(1 + 0.15 / 0.25) = 1.26, just above the
    // factor asked for.
    EXPECT_GT(Rms(resumed, -1, 0.25), Rms(first, -1, 0.02) * 1.2) << "then the blip joins";
}

TEST_F(Loopback, ADelayedPlayStartsAfterItsRealTime) {
    AudioPlay later;
    later.delay = 0.5f;
    service.Play("Tone", later);
    const Mix mix = Listen(service, 0.8);
    Mix before = mix, after = mix;
    before.samples.resize(static_cast<std::size_t>(0.45 * mix.rate) * 2);
    EXPECT_LT(Rms(before), 1e-5);
    EXPECT_GT(Rms(mix, -1, 0.55), 0.01);
}

// Capped allows two voices: the first two plays fill them and the other three each take over the
// older copy. Once allows one and has refuseAtLimit set, so its second play is turned away. All of
// them last 0.5 s and are gone after 0.7 s.
TEST_F(Loopback, VoiceLimitsStealTheOldestOrRefuseAndEndedOneShotsFreeTheirVoice) {
    for (int i = 0; i < 5; ++i)
        service.Play("Capped");
    EXPECT_EQ(service.VoicesPlaying(), 2);
    EXPECT_EQ(service.Plays("Capped"), 5);  // each play took the oldest copy's voice

    EXPECT_TRUE(service.Play("Once"));
    EXPECT_FALSE(service.Play("Once")) << "refused while its one copy plays";
    EXPECT_EQ(service.VoicesPlaying(), 3);
    Listen(service, 0.7);
    EXPECT_EQ(service.VoicesPlaying(), 0) << "one-shots free their voice when they end";
    EXPECT_TRUE(service.Play("Once"));
}

// Group limits stay out of this: Blip allows eight copies and Pair four, so a steal comes from the
// pool of four being full. Nothing is rendered, so no voice frees itself by ending.
TEST(AudioPool, AFullPoolStealsTheOldestLowPriorityOneShotWithoutAnOpenALError) {
    AudioService service(4);
    ASSERT_TRUE(service.Open(AudioDeviceKind::Loopback));
    service.LoadBank(TestBank());
    ASSERT_EQ(service.PoolSize(), 4);
    service.Play("Hum");  // a loop: never taken
    service.Play("Blip");
    service.Play("Important");
    service.Play("Blip");
    // alGetError returns the stored error and clears it, so the next read reports only what the
    // stealing play caused.
    alGetError();
    EXPECT_TRUE(service.Play("Pair"));
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(service.StolenVoices(), 1);
    EXPECT_TRUE(service.IsPlaying("Hum"));
    EXPECT_TRUE(service.IsPlaying("Important"));
    EXPECT_TRUE(service.IsPlaying("Blip")) << "the newer Blip is kept";
    // The next low-priority play takes the oldest one-shot left, the newer Blip.
    EXPECT_TRUE(service.Play("Blip"));
    EXPECT_TRUE(service.IsPlaying("Pair"));
    EXPECT_EQ(service.StolenVoices(), 2);
    for (int i = 0; i < 40; ++i)
        service.Play("Blip");
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_TRUE(service.IsPlaying("Hum"));
    EXPECT_TRUE(service.IsPlaying("Important"));
}

// Facing +z with +y up, +x is to the right in the engine's axes, while OpenAL's right-handed ones
// would put it on the left. The service has to convert, and a lost or doubled flip swaps the
// channels and fails both pan checks.
TEST_F(Loopback, AFollowedSourcePansWithItsObject) {
    engine::GameObject& car = engine::GameObject::Create("car");
    car.transform().SetPosition({8, 0, 0});
    AudioPlay attached;
    attached.follow = &car;
    attached.kept = true;
    ASSERT_TRUE(service.Play("Spatial", attached));
    const Mix right = Listen(service, 0.3);
    EXPECT_GT(Db(Rms(right, 1, 0.1)) - Db(Rms(right, 0, 0.1)), 3.0) << "louder on the right";
    car.transform().SetPosition({-8, 0, 0});
    const Mix left = Listen(service, 0.3);
    EXPECT_GT(Db(Rms(left, 0, 0.1)) - Db(Rms(left, 1, 0.1)), 3.0) << "followed to the left";
    // Far away is quieter.
    car.transform().SetPosition({0, 0, 200});
    EXPECT_LT(Db(Rms(Listen(service, 0.3), -1, 0.1)), Db(Rms(left, -1, 0.1)) - 20);
    // Stopped by object, and by the object's events.
    service.StopOn("Spatial", car);
    EXPECT_FALSE(service.IsPlaying("Spatial"));
    // Hum is the event here, which plays Spatial, and not the sound group of the same name; Hush
    // stops Spatial.
    service.FireEvent("Hum", &car);
    EXPECT_TRUE(service.IsPlaying("Spatial"));
    service.FireEvent("Hush", &car);
    EXPECT_FALSE(service.IsPlaying("Spatial"));
}

TEST_F(Loopback, ACopyOnADestroyedObjectKeepsItsLastPlaceAndALoopStops) {
    engine::GameObject& box = engine::GameObject::Create("box");
    box.transform().SetPosition({8, 0, 0});
    AudioPlay attached;
    attached.follow = &box;
    service.Play("SpatialOnce", attached);
    service.Play("Spatial", attached);
    // The box goes before any Update or Render has run, so its place must be known from the play
    // or the destruction itself, not from a later update.
    world.DestroyImmediate(box);
    const Mix mix = Listen(service, 0.3);
    EXPECT_FALSE(service.IsPlaying("Spatial"));
    EXPECT_TRUE(service.IsPlaying("SpatialOnce"));
    EXPECT_GT(Db(Rms(mix, 1, 0.05)) - Db(Rms(mix, 0, 0.05)), 3.0) << "still on the right";
}

TEST_F(Loopback, VariationsNeverRepeatAtOnce) {
    int previous = -1;
    // Twelve plays give eleven comparisons with an earlier play; a plain random pick among three
    // would pass them all about once in 86 runs. Each Listen lasts as long as a variation, so two
    // plays do not overlap.
    for (int i = 0; i < 12; ++i) {
        service.Play("Pair");
        const double f = Frequency(Listen(service, 0.1), 0.01);
        // The tones of 1000, 1500 and 2000 Hz divide by 500 to 2, 3 and 4, which become 0, 1 and
        // 2. Any other number means the pitch was misread.
        const int variation = static_cast<int>(std::lround(f / 500.0)) - 2;
        ASSERT_GE(variation, 0) << f;
        ASSERT_LE(variation, 2) << f;
        EXPECT_NE(variation, previous);
        previous = variation;
    }
}

TEST_F(Loopback, AMissingGroupWarnsOncePerNameAndStopsAndQueriesAreSilent) {
    LogCapture log;
    EXPECT_FALSE(service.Play("Nowhere"));
    EXPECT_FALSE(service.Play("Nowhere"));
    EXPECT_FALSE(service.Play("Elsewhere"));
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sound group 'Nowhere' does not exist"));
    EXPECT_EQ(service.MissingGroups().size(), 2u);
    log.Clear();
    engine::GameObject& object = engine::GameObject::Create("o");
    service.Stop("Nowhere");
    service.StopOn("Nowhere", object);
    service.FadeOutOn("Nowhere", object, 1);
    service.SetMuted("Nowhere", true);
    service.SetGroupVolume("Nowhere", 1);
    service.SetGroupPitch("Nowhere", 1);
    EXPECT_FALSE(service.IsPlaying("Nowhere"));
    EXPECT_FALSE(service.HasGroup("Nowhere"));
    EXPECT_TRUE(log.Entries().empty());
}

// Spatial loops, so it ends here only through the fade. The stretch from 0.4 s on holds the last
// 0.1 s of the fade and the silence after it, set against the first 0.1 s.
TEST_F(Loopback, FadeOutOnAnObjectEndsTheCopy) {
    engine::GameObject& car = engine::GameObject::Create("car");
    AudioPlay attached;
    attached.follow = &car;
    attached.kept = true;
    service.Play("Spatial", attached);
    service.FadeOutOn("Spatial", car, 0.5f);
    const Mix mix = Listen(service, 0.6);
    EXPECT_FALSE(service.IsPlaying("Spatial"));
    Mix start = mix;
    start.samples.resize(static_cast<std::size_t>(0.1 * mix.rate) * 2);
    EXPECT_LT(Rms(mix, -1, 0.4), Rms(start) * 0.5);
}

TEST_F(Loopback, MuteAndGroupVolume) {
    service.Play("Tone");
    service.SetMuted("Tone", true);
    EXPECT_LT(Rms(Listen(service, 0.2), -1, 0.05), 1e-5);
    service.SetMuted("Tone", false);
    const double full = Rms(Listen(service, 0.2), -1, 0.05);
    service.SetGroupVolume("Tone", 0.25f);
    EXPECT_NEAR(Db(Rms(Listen(service, 0.2), -1, 0.05)) - Db(full), -12.04, 0.3);
}

TEST_F(Loopback, TheMixIsMeasuredForPeakAndClipping) {
    // Eight copies in step at about 0.5 each add up to 4, and 20 dB multiplies that by 10: some 40
    // times full scale goes into the limiter. The lower bound on the peak rules out a limiter that
    // just silences the mix.
    ASSERT_TRUE(service.SetParameter("Master", "sfxVolume", 20));
    for (int i = 0; i < 8; ++i)
        service.Play("Blip");
    Listen(service, 0.3);
    // Eight tones at -6 dBFS raised by 20 dB: the limiter holds them at full scale.
    EXPECT_EQ(service.ClippedSamples(), 0);
    EXPECT_GT(service.PeakLevel(), 0.5f);
    EXPECT_LE(service.PeakLevel(), 1.00001f);
}

// ReverbAmt starts at -10000 mB, which is -100 dB, and 0 mB leaves the send unreduced. The sound
// ends at 0.5 s, so from 0.6 s on just the reverb can be heard. The dry run has to come first,
// before the parameter is raised.
TEST_F(Loopback, TheReverbSendLeavesATailOnlyWhenOpen) {
    service.Play("Important");  // 0.5 s on the Environment bus, which sends to the reverb
    const double dry = Rms(Listen(service, 1.0), -1, 0.6);
    ASSERT_TRUE(service.SetParameter("SFX", "ReverbAmt", 0));
    service.Play("Important");
    const double wet = Rms(Listen(service, 1.0), -1, 0.6);
    EXPECT_LT(dry, 1e-5);
    EXPECT_GT(wet, 1e-3);
}

TEST(AudioSilent, WithoutADeviceOneLineSaysWhyAndEveryOperationDoesNothing) {
    engine::Engine world;
    LogCapture log;
    AudioService service;
    EXPECT_FALSE(service.Open(AudioDeviceKind::None));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("No sound device"), std::string::npos);
    service.LoadBank(TestBank());
    engine::GameObject& object = engine::GameObject::Create("o");
    AudioPlay attached;
    attached.follow = &object;
    EXPECT_FALSE(service.Play("Tone"));
    EXPECT_FALSE(service.Play("Spatial", attached));
    EXPECT_FALSE(service.HasGroup("Tone"));
    EXPECT_FALSE(service.IsPlaying("Tone"));
    service.Stop("Tone");
    service.PauseBus("UI");
    service.StartPlaylist("Tunes");
    service.FireEvent("Hum", &object);
    service.TransitionToSnapshot("duck", 1);
    service.SetListener({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
    service.Update(kTestFrame);
    // 32 stereo frames are 64 floats. They are filled with 0.25 so that a Render which writes
    // anything, even silence, is noticed.
    std::vector<float> untouched(64, 0.25f);
    service.Render(untouched.data(), 32);
    EXPECT_EQ(untouched, std::vector<float>(64, 0.25f));
    EXPECT_EQ(service.VoicesPlaying(), 0);
    EXPECT_EQ(log.Entries().size(), 1u) << "nothing more is logged";
    // The uninstalled service is silent too.
    EXPECT_FALSE(AudioService::Get().Play("Tone"));
}

TEST_F(Loopback, ALostDeviceLeavesTheGameSilentAfterOneLine) {
    service.Play("Tone");
    LogCapture log;
    service.DeviceLost("unplugged");
    service.DeviceLost("unplugged again");
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_FALSE(service.Active());
    EXPECT_FALSE(service.Play("Tone"));
    EXPECT_FALSE(service.IsPlaying("Tone"));
    service.Update(kTestFrame);
    EXPECT_EQ(log.Entries().size(), 1u);
}

}  // namespace
}  // namespace audio_test
