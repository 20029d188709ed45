/*
 * Drives an AudioService by hand and turns what it renders into numbers a test can compare. The
 * service's clock moves only inside Listen, so fades, delays and one-shots advance by the time
 * asked for, and the returned Mix holds just that stretch. Rms and Frequency read a Mix without
 * changing it, and Db makes two levels comparable by subtraction. The test bank gives its groups
 * different frequencies, so a measured pitch tells which one is sounding.
 */
#pragma once

// Listening to the loopback mix: render a stretch of frames (updating the service at 60 Hz as the
// runner does), then measure level, pitch and balance.

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_service.h"

namespace audio_test {

inline constexpr float kTestFrame = 1.0f / 60.0f;

// Interleaved stereo.
struct Mix {
    std::vector<float> samples;
    // Render is not told a rate, so this must match the one the service mixes at; otherwise
    // pitches and time offsets come out scaled.
    int rate = engine::kSynthSampleRate;
    int Frames() const { return static_cast<int>(samples.size() / 2); }
};

// Renders `seconds` of the mix; `each_frame` runs before every update (moves, plays).
template <class F>
Mix Listen(engine::AudioService& service, double seconds, F&& each_frame) {
    Mix mix;
    // 48000 / 60 gives 800 frames. A rate that 60 does not divide would be cut down here, and the
    // sound would lag behind the updates.
    const int per_frame = static_cast<int>(mix.rate * kTestFrame);
    // Rounded, not truncated: as a float, 1/60 is slightly too large, so 0.5 s divides to just
    // under 30 and truncation would lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / kTestFrame));
    std::vector<float> chunk(static_cast<std::size_t>(per_frame) * 2);
    for (int f = 0; f < frames; ++f) {
        each_frame(f);
        // Runs before Render so that what the update changes is heard in the same frame's samples.
        service.Update(kTestFrame);
        service.Render(chunk.data(), per_frame);
        mix.samples.insert(mix.samples.end(), chunk.begin(), chunk.end());
    }
    return mix;
}
inline Mix Listen(engine::AudioService& service, double seconds) {
    return Listen(service, seconds, [](int) {});
}

// RMS of one channel (0 left, 1 right) or both (-1), from `from` seconds on.
inline double Rms(const Mix& mix, int channel = -1, double from = 0) {
    double sum = 0;
    std::size_t n = 0;
    // Cut to whole frames before doubling, so the index starts on a left sample and i % 2 still
    // tells the channel.
    const auto first = static_cast<std::size_t>(from * mix.rate) * 2;
    for (std::size_t i = first; i < mix.samples.size(); ++i) {
        if (channel >= 0 && static_cast<int>(i % 2) != channel)
            continue;
        sum += double(mix.samples[i]) * mix.samples[i];
        ++n;
    }
    // A `from` at or past the end leaves no samples and gives 0, so a check for silence must start
    // inside the mix.
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

inline double Db(double level) {
    // The floor at 1e-9, which is -180 dB, keeps silence away from log10(0).
    return level > 1e-9 ? 20.0 * std::log10(level) : -180.0;
}

// The pitch of a steady tone, by its upward zero crossings on the left channel.
inline double Frequency(const Mix& mix, double from = 0) {
    const auto first = static_cast<std::size_t>(from * mix.rate);
    int crossings = 0;
    std::size_t first_cross = 0, last_cross = 0;
    for (std::size_t f = first + 1; f < static_cast<std::size_t>(mix.Frames()); ++f) {
        // Zero counts as the upper side, so a sample that is exactly 0 makes one crossing and not
        // two.
        if (mix.samples[(f - 1) * 2] < 0 && mix.samples[f * 2] >= 0) {
            if (crossings == 0)
                first_cross = f;
            last_cross = f;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    // n crossings enclose n - 1 periods: 11 crossings spread over 960 frames at 48000 Hz give 10 *
    // 48000 / 960 = 500 Hz.
    return double(crossings - 1) * mix.rate / double(last_cross - first_cross);
}

// A bank of plain tones on the game's buses and mixer: pitch and level are easy to hear.
inline const char* kTestBankJson = R"({
  "mixers": {
    "Master": {
      "sfxVolume": {"value": 0, "min": -80, "max": 20},
      "musicVolume": {"value": 0, "min": -80, "max": 20},
      "musicDuck": {"value": 0, "min": -80, "max": 0},
      "musicLowpass": {"value": 1, "min": 0, "max": 1, "unit": "linear"}},
    "SFX": {"ReverbAmt": {"value": -10000, "min": -10000, "max": 0, "unit": "mB"}}},
  "buses": {
    "Engines": {"gains": ["Master/sfxVolume"], "reverb": true},
    "Powerups": {"gains": ["Master/sfxVolume"], "reverb": true},
    "Environment": {"gains": ["Master/sfxVolume"], "reverb": true},
    "UI": {"gains": ["Master/sfxVolume"]},
    "Music": {"gains": ["Master/musicVolume", "Master/musicDuck"], "lowpass": "Master/musicLowpass"}},
  "reverbSend": "SFX/ReverbAmt",
  "snapshots": {"duck": {"Master/musicDuck": -40}, "open": {"Master/musicDuck": 0}},
  "events": {"Hum": [{"play": "Spatial"}], "Hush": [{"stop": "Spatial"}]},
  "playlists": {"Tunes": {"groups": ["Tune"]}},
  "groups": {
    "Tone": {"bus": "UI", "loop": true, "voiceLimit": 2,
      "variations": [{"duration": 1, "peak": -6, "layers": [{"wave": "sine", "freq": 500}]}]},
    "Blip": {"bus": "UI", "voiceLimit": 8,
      "variations": [{"duration": 0.2, "peak": -6, "layers": [{"wave": "sine", "freq": 800}]}]},
    "Capped": {"bus": "UI", "voiceLimit": 2,
      "variations": [{"duration": 0.5, "peak": -6, "layers": [{"wave": "sine", "freq": 700}]}]},
    "Once": {"bus": "UI", "voiceLimit": 1, "refuseAtLimit": true,
      "variations": [{"duration": 0.5, "peak": -6, "layers": [{"wave": "sine", "freq": 600}]}]},
    "Important": {"bus": "Environment", "priority": 5, "voiceLimit": 8,
      "variations": [{"duration": 0.5, "peak": -6, "layers": [{"wave": "sine", "freq": 900}]}]},
    "Spatial": {"bus": "Environment", "spatial": true, "loop": true, "minDistance": 5,
      "variations": [{"duration": 1, "peak": -6, "layers": [{"wave": "sine", "freq": 400}]}]},
    "SpatialOnce": {"bus": "Environment", "spatial": true, "minDistance": 5,
      "variations": [{"duration": 0.6, "peak": -6, "layers": [{"wave": "sine", "freq": 450}]}]},
    "Hum": {"bus": "Engines", "loop": true, "voiceLimit": 1,
      "variations": [{"duration": 1, "peak": -6, "layers": [{"wave": "sine", "freq": 200}]}]},
    "Tune": {"bus": "Music", "loop": true,
      "variations": [{"duration": 1, "peak": -6, "layers": [{"wave": "sine", "freq": 300}]}]},
    "Pair": {"bus": "UI", "voiceLimit": 4,
      "variations": [
        {"duration": 0.1, "peak": -6, "layers": [{"wave": "sine", "freq": 1000}]},
        {"duration": 0.1, "peak": -6, "layers": [{"wave": "sine", "freq": 1500}]},
        {"duration": 0.1, "peak": -6, "layers": [{"wave": "sine", "freq": 2000}]}]}
  }
})";

inline engine::SoundBankDef TestBank() {
    engine::SoundBankDef bank;
    engine::ParseSoundBank(kTestBankJson, "test bank", bank);
    return bank;
}

}  // namespace audio_test
