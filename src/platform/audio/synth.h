#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One voice of a sound recipe: an oscillator or seeded noise, shaped by an envelope, swept in
// frequency, optionally filtered, played over the whole sound or once per note.
struct SynthLayer {
    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    enum class Filter { None, Lowpass, Highpass, Bandpass };
    struct Note {
        float at = 0;      // seconds from the sound's start
        float length = 0;  // seconds
        float freq = 0;    // Hz
        float gain = 1;
    };

    Wave wave = Wave::Sine;
    float freq = 440;   // Hz at the start
    float freqEnd = 0;  // Hz at the end (exponential sweep); 0 keeps freq
    float gain = 1;
    float start = 0;   // seconds; the layer sounds from here
    float length = 0;  // seconds; 0 runs to the sound's end
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;  // level after the decay, 0..1
    float release = 0.01f;
    float duty = 0.5f;                        // square waves
    float vibratoRate = 0, vibratoDepth = 0;  // Hz, fraction of the frequency
    float tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
    Filter filter = Filter::None;
    float cutoff = 1000;  // Hz at the start
    float cutoffEnd = 0;  // Hz at the end; 0 keeps cutoff
    float q = 0.707f;
    std::uint32_t seed = 1;   // noise
    std::vector<Note> notes;  // when given, the layer plays each note with its own envelope
};

struct SynthRecipe {
    float duration = 0.25f;   // seconds
    bool loop = false;        // the end joins the start without a click
    float crossfade = 0.05f;  // seconds of the loop's join
    float peak = -3;          // dBFS the render is scaled to (at most -1)
    std::vector<SynthLayer> layers;
};

inline constexpr int kSynthSampleRate = 48000;
inline constexpr float kSynthMaxDuration = 30;

// Why a recipe cannot be rendered, naming the field ("duration", "layers[1].freq"), or empty.
std::string CheckRecipe(const SynthRecipe& recipe);

// Renders a checked recipe as mono float samples at kSynthSampleRate. The same recipe always
// gives the same samples.
std::vector<float> RenderRecipe(const SynthRecipe& recipe);

}  // namespace engine
