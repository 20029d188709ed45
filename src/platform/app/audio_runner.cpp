/*
 * Ties the audio service to a run: it opens a device, installs the service globally and drives it
 * from an end-of-frame hook. On a loopback device the same hook also pulls the mix, as many
 * samples as the frame's time is worth, and hands it to the WAV writer. The hook captures this
 * object, so the runner must be destroyed before the engine it was given.
 */
#include "platform/app/audio_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace engine {

AudioDeviceKind AudioRunner::KindFor(const RunOptions& options) {
    if (!options.audio_device.empty()) {
        AudioDeviceKind kind = AudioDeviceKind::None;
        ParseAudioDeviceKind(options.audio_device, kind);
        return kind;
    }
    return options.headless ? AudioDeviceKind::Loopback : AudioDeviceKind::Default;
}

AudioRunner::AudioRunner(Engine& engine, const RunOptions& options,
                         const std::string& sounds_folder)
    : engine_(engine) {
    // When the device does not open, the bank is skipped but the service is still installed, and
    // AfterFrame returns early while the service is inactive.
    if (service_.Open(KindFor(options))) {
        SoundBankDef bank;
        LoadSoundBankFolder(sounds_folder, bank);
        service_.LoadBank(bank);
    }
    AudioService::Install(&service_);
    if (service_.Device() == AudioDeviceKind::Loopback) {
        // The longest frame the clock allows, rendered in one call.
        const int most = static_cast<int>(std::ceil(service_.SampleRate() * 0.5)) + 8;
        // Two floats per sample frame, for stereo. At 48000 Hz, half a second plus the 8 spare is
        // 24008 frames, or 48016 floats, allocated once so that rendering does not grow the
        // buffer.
        mix_.assign(static_cast<std::size_t>(most) * 2, 0.0f);
        if (!options.audio_wav_path.empty() &&
            !wav_.Open(options.audio_wav_path, service_.SampleRate(), most)) {
            Log::Error("Cannot write the mix to {0}", options.audio_wav_path);
        }
    } else if (!options.audio_wav_path.empty()) {
        Log::Warning("--audio-wav {0}: only a loopback (headless) run renders the mix; no file",
                     options.audio_wav_path);
    }
    hook_ = engine_.AddHook(FramePhase::EndOfFrame, [this] { AfterFrame(); });
}

AudioRunner::~AudioRunner() {
    // The hook goes first, so no frame can reach a runner that is half destroyed.
    engine_.RemoveHook(hook_);
    if (wav_.IsOpen() && !wav_.Close())
        Log::Error("Writing the mix's WAV file failed");
    AudioService::Install(nullptr);
}

void AudioRunner::AfterFrame() {
    if (!service_.Active())
        return;
    if (const Camera* camera = Camera::Main()) {
        const Transform& t = camera->transform();
        service_.SetListener(t.Position(), t.Forward(), t.Up());
    }
    // Unscaled time, so slow motion in the game does not shorten the mix.
    const float dt = engine_.clock().unscaled_delta;
    service_.Update(dt);
    if (service_.Device() != AudioDeviceKind::Loopback)
        return;
    // Whole sample frames, the fractions carried to the next frame.
    owed_frames_ += static_cast<double>(dt) * service_.SampleRate();
    // At 22050 Hz a 1/60 s frame is worth 367.5 samples, so 367 are rendered, then 368. Anything
    // beyond the buffer's size stays owed and is rendered in later frames.
    const int frames = std::min(static_cast<int>(owed_frames_), static_cast<int>(mix_.size() / 2));
    if (frames <= 0)
        return;
    owed_frames_ -= frames;
    service_.Render(mix_.data(), frames);
    wav_.Append(mix_.data(), frames);
}

void AudioRunner::Report(RunReport& report) const {
    report.Set("audio.device", std::string(AudioDeviceKindName(service_.Device())));
    service_.ForEachGroupPlays([&](const std::string& group, std::int64_t plays) {
        report.Set("audio.plays." + group, plays);
    });
    report.Set("audio.voices_peak", service_.VoicesPeak());
    report.Set("audio.missing_groups", static_cast<std::int64_t>(service_.MissingGroups().size()));
    const float peak = service_.PeakLevel();
    // The floor keeps a silent run away from the logarithm of zero, and it meets the curve, as
    // 1e-6 is -120 dB. A peak of 0.5 gives about -6.
    report.Set("audio.peak_dbfs",
               peak > 1e-6f ? 20.0 * std::log10(static_cast<double>(peak)) : -120.0);
    report.Set("audio.clipped_samples", service_.ClippedSamples());
    report.Set("audio.voices_stolen", service_.StolenVoices());
}

}  // namespace engine
