// The runner's sound: which device a run opens, the silent run's one line and report, and the
// headless mix written to a WAV file.
#include "platform/app/audio_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/app/options.h"
#include "support/log_capture.h"

namespace {

using engine::AudioDeviceKind;
using engine::AudioRunner;
using engine::RunOptions;

TEST(AudioRunner, AHeadlessRunRendersAWindowUsesTheSystemAndTheOptionDecides) {
    struct Case {
        std::vector<std::string> args;
        AudioDeviceKind kind;
    };
    // Without --audio the choice follows --headless, loopback with it and the default device
    // without. An explicit --audio wins in both cases, as the fourth row shows.
    const Case cases[] = {
        {{"--headless"}, AudioDeviceKind::Loopback},
        {{}, AudioDeviceKind::Default},
        {{"--audio", "none"}, AudioDeviceKind::None},
        {{"--headless", "--audio", "none"}, AudioDeviceKind::None},
        {{"--audio", "loopback"}, AudioDeviceKind::Loopback},
    };
    for (const Case& c : cases) {
        const auto parsed = engine::ParseRunOptions(c.args);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(AudioRunner::KindFor(parsed.options), c.kind);
    }
    EXPECT_EQ(engine::ParseRunOptions({"--audio", "loud"}).error, "Bad value for --audio: 'loud'");
    EXPECT_EQ(engine::ParseRunOptions({"--audio-wav", "m.wav"}).options.audio_wav_path, "m.wav");
    RunOptions missing;
    missing.audio_wav_path = "/no/such/folder/mix.wav";
    // The parser accepts such a path; it is CheckRunOutputs that finds the folder missing, and its
    // message names the option at fault.
    EXPECT_NE(engine::CheckRunOutputs(missing).find("--audio-wav"), std::string::npos);
}

TEST(AudioRunner, WithoutADeviceOneLineAndTheReportSaysNone) {
    engine::Engine world;
    // Created after the engine, so that lines logged while the engine starts are not counted.
    testing_support::LogCapture log;
    RunOptions options;
    options.audio_device = "none";
    engine::RunReport report;
    {
        AudioRunner audio(world, options, DRIFT_ASSETS "/sounds");
        // The service can be reached without a device. Play() answers false and logs nothing, or
        // the count of one line below would not hold.
        EXPECT_FALSE(engine::AudioService::Get().Play("UIClick"));
        for (int i = 0; i < 10; ++i)
            world.Step(1.0f / 60);
        audio.Report(report);
    }
    // Counted after the runner is gone, so a line logged while it shuts down would be noticed as
    // well.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("No sound device"), std::string::npos);
    const auto* device = report.Find("audio.device");
    ASSERT_NE(device, nullptr);
    // std::get throws if the report holds another type, so this checks the kind of value as well
    // as its text.
    EXPECT_EQ(std::get<std::string>(*device), "none");
}

TEST(AudioRunner, AHeadlessRunWritesItsMixAndReportsItsPlays) {
    const std::string wav = testing::TempDir() + "/audio_runner_mix.wav";
    engine::Engine world;
    RunOptions options;
    options.headless = true;
    options.audio_wav_path = wav;
    engine::RunReport report;
    {
        AudioRunner audio(world, options, DRIFT_ASSETS "/sounds");
        ASSERT_EQ(audio.service().Device(), AudioDeviceKind::Loopback);
        audio.service().Play("UILevelUp");
        // 60 steps of 1/60 s make the one second of sound on which the expected file size rests.
        for (int i = 0; i < 60; ++i)
            world.Step(1.0f / 60);
        audio.Report(report);
    }
    EXPECT_EQ(std::get<std::string>(*report.Find("audio.device")), "loopback");
    EXPECT_EQ(std::get<std::int64_t>(*report.Find("audio.plays.UILevelUp")), 1);
    EXPECT_EQ(std::get<std::int64_t>(*report.Find("audio.clipped_samples")), 0);
    // A silent mix would lie far below -30 dBFS, so this shows that the sound reached the output
    // and was not merely counted as played.
    EXPECT_GT(std::get<double>(*report.Find("audio.peak_dbfs")), -30.0);
    // One second of 16-bit stereo at 48 kHz after the 44-byte header.
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + 48000u * 4u);
    std::remove(wav.c_str());
}

}  // namespace
