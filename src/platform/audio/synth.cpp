/*
 * Checks synth recipes and renders them into mono float samples at kSynthSampleRate. RenderRecipe
 * draws each layer into a scratch buffer with RenderRun, which combines Oscillator and Envelope,
 * then filters that buffer with Biquad and adds it to the mix. Loops get their tail blended into
 * their start, and the result is scaled to the recipe's peak. RenderRecipe tests no ranges itself,
 * so a recipe has to pass CheckRecipe first: the divisions by frequency, cutoff and q depend on
 * it. The same recipe gives the same noise each time, because the generator is seeded per layer.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kMaxFreq = 20000;
constexpr double kTwoPi = 2 * std::numbers::pi;

bool Finite(float v) {
    return std::isfinite(v);
}

std::string Bad(const std::string& field, const char* rule, float value) {
    return "'" + field + "' " + rule + " (got " + std::to_string(value) + ")";
}

// Returns the first broken rule of one number, or empty.
std::string CheckRange(const std::string& field, float v, float lo, float hi, bool lo_open,
                       const char* rule) {
    // The finite test catches NaN, which no comparison would. lo_open shuts out the lower bound
    // itself, for values such as a duration that must not be 0.
    if (!Finite(v) || (lo_open ? v <= lo : v < lo) || v > hi)
        return Bad(field, rule, v);
    return {};
}

// zero_allowed is for the end frequencies, where 0 means that there is no sweep.
std::string CheckFreq(const std::string& field, float v, bool zero_allowed) {
    if (zero_allowed && v == 0)
        return {};
    return CheckRange(field, v, 0, kMaxFreq, true,
                      "must be a frequency above 0 and below 20000 Hz");
}

// Xorshift: repeatable noise from a seed, independent of the standard library.
struct Noise {
    std::uint32_t state;
    // A xorshift state of 0 would stay 0 for good, so seed 0 is swapped for a fixed nonzero value.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 centres it on zero: a
        // state of 2^31 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Robert Bristow-Johnson's biquad, recomputed as the cutoff sweeps.
struct Biquad {
    // The starting coefficients pass the input through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. Set leaves them alone, so the cutoff can move during a run
    // without a click from a restarted filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Set(SynthLayer::Filter type, double cutoff, double q) {
        // The cutoff is held at 0.45 of the sample rate, just under the half where the filter's
        // formulas break down.
        const double w = kTwoPi * std::min(cutoff, 0.45 * kSynthSampleRate) / kSynthSampleRate;
        const double cw = std::cos(w);
        // q divides here and so must be above 0, which CheckRecipe ensures for recipes.
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        switch (type) {
            case SynthLayer::Filter::Lowpass:
                b0 = (1 - cw) / 2 / a0;
                b1 = (1 - cw) / a0;
                b2 = b0;
                break;
            case SynthLayer::Filter::Highpass:
                b0 = (1 + cw) / 2 / a0;
                b1 = -(1 + cw) / a0;
                b2 = b0;
                break;
            case SynthLayer::Filter::Bandpass:
                b0 = alpha / a0;
                b1 = 0;
                b2 = -alpha / a0;
                break;
            case SynthLayer::Filter::None:
                b0 = 1;
                b1 = b2 = 0;
                break;
        }
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value has to move along before the newer one is overwritten.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

// Phase counts cycles, not radians, and only its fraction is used. The triangle runs from -1 at 0
// through 1 at 0.5 and back. Noise ignores the phase and advances the generator by one step per
// sample.
float Oscillator(SynthLayer::Wave wave, double phase, float duty, Noise& noise) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case SynthLayer::Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * p));
        case SynthLayer::Wave::Square:
            return p < duty ? 1.0f : -1.0f;
        case SynthLayer::Wave::Saw:
            return static_cast<float>(2 * p - 1);
        case SynthLayer::Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case SynthLayer::Wave::Noise:
            return noise.Next();
    }
    return 0;
}

// Attack, decay to sustain, release over the last `release` seconds of `length`.
float Envelope(const SynthLayer& l, double t, double length, bool release_at_end) {
    float e = l.sustain;
    // An attack or decay of 0 makes its test false, so neither division can be by zero. With
    // attack 0.1, decay 0.1 and sustain 0.5, the level at 0.15 s is 1 - 0.5 * 0.5 = 0.75.
    if (t < l.attack)
        e = static_cast<float>(t / l.attack);
    else if (t < l.attack + l.decay)
        e = 1.0f - (1.0f - l.sustain) * static_cast<float>((t - l.attack) / l.decay);
    // Release scales the level reached so far instead of replacing it, so a note that ends during
    // its attack still fades without a jump. With length 1 and release 0.2, the factor at 0.9 s is
    // 0.5.
    if (release_at_end && l.release > 0 && t > length - l.release)
        e *= static_cast<float>(std::max(0.0, (length - t) / l.release));
    return e;
}

// Adds one oscillator run (the whole layer or one note) into out[first, first + count).
void RenderRun(const SynthLayer& l, float f0, float f1, float gain, std::size_t first,
               std::size_t count, bool release_at_end, Noise& noise, std::vector<float>& run) {
    double phase = 0;
    const double length = static_cast<double>(count) / kSynthSampleRate;
    // The sweep is exponential, even in pitch: from 400 to 100 Hz the ratio is 0.25, and halfway
    // the frequency is 200 Hz. An f1 of 0 keeps the frequency constant.
    const double ratio = f1 > 0 ? static_cast<double>(f1) / f0 : 1.0;
    for (std::size_t i = 0; i < count && first + i < run.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        double f = f0 * std::pow(ratio, t / length);
        if (l.vibratoDepth > 0)
            f *= 1 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
        float v = Oscillator(l.wave, phase, l.duty, noise);
        // Phase is summed step by step, not computed as f * t, so sweeps and vibrato bend the wave
        // without breaks.
        phase += f / kSynthSampleRate;
        // Tremolo below only lowers this gain, between 1 and 1 - tremoloDepth, starting at 1.
        float g = gain * Envelope(l, t, length, release_at_end);
        if (l.tremoloDepth > 0)
            g *= 1 - l.tremoloDepth * 0.5f *
                         (1 - static_cast<float>(std::cos(kTwoPi * l.tremoloRate * t)));
        // Adding lets overlapping notes of one layer sound together.
        run[first + i] += v * g;
    }
}

}  // namespace

// Returns the first broken rule, or empty. The duration is tested first because the limits for
// crossfade, layer start and note position are taken from it.
std::string CheckRecipe(const SynthRecipe& r) {
    std::string e = CheckRange("duration", r.duration, 0, kSynthMaxDuration, true,
                               "must be above 0 and at most 30 s");
    if (e.empty() && r.loop)
        e = CheckRange("crossfade", r.crossfade, 0, r.duration / 2, false,
                       "must be from 0 to half the duration");
    if (e.empty())
        e = CheckRange("peak", r.peak, -60, -1, false, "must be from -60 to -1 dBFS");
    if (e.empty() && r.layers.empty())
        e = "'layers' must hold at least one layer";
    for (std::size_t i = 0; i < r.layers.size() && e.empty(); ++i) {
        const SynthLayer& l = r.layers[i];
        const std::string p = "layers[" + std::to_string(i) + "].";
        // All of a layer's rules are evaluated, and the first message that is not empty wins.
        // Cutoffs are ignored when the layer has no filter.
        const std::string checks[] = {
            CheckFreq(p + "freq", l.freq, false),
            CheckFreq(p + "freqEnd", l.freqEnd, true),
            CheckRange(p + "gain", l.gain, 0, 4, false, "must be from 0 to 4"),
            CheckRange(p + "start", l.start, 0, r.duration, false, "must lie within the duration"),
            CheckRange(p + "length", l.length, 0, kSynthMaxDuration, false,
                       "must be from 0 to 30 s"),
            CheckRange(p + "attack", l.attack, 0, kSynthMaxDuration, false,
                       "must be from 0 to 30 s"),
            CheckRange(p + "decay", l.decay, 0, kSynthMaxDuration, false, "must be from 0 to 30 s"),
            CheckRange(p + "sustain", l.sustain, 0, 1, false, "must be from 0 to 1"),
            CheckRange(p + "release", l.release, 0, kSynthMaxDuration, false,
                       "must be from 0 to 30 s"),
            CheckRange(p + "duty", l.duty, 0, 1, true, "must be above 0 and at most 1"),
            CheckRange(p + "vibratoRate", l.vibratoRate, 0, 100, false, "must be from 0 to 100 Hz"),
            CheckRange(p + "vibratoDepth", l.vibratoDepth, 0, 1, false, "must be from 0 to 1"),
            CheckRange(p + "tremoloRate", l.tremoloRate, 0, 100, false, "must be from 0 to 100 Hz"),
            CheckRange(p + "tremoloDepth", l.tremoloDepth, 0, 1, false, "must be from 0 to 1"),
            l.filter == SynthLayer::Filter::None ? std::string()
                                                 : CheckFreq(p + "cutoff", l.cutoff, false),
            l.filter == SynthLayer::Filter::None ? std::string()
                                                 : CheckFreq(p + "cutoffEnd", l.cutoffEnd, true),
            CheckRange(p + "q", l.q, 0, 30, true, "must be above 0 and at most 30"),
        };
        for (const std::string& c : checks) {
            if (!c.empty()) {
                e = c;
                break;
            }
        }
        for (std::size_t n = 0; n < l.notes.size() && e.empty(); ++n) {
            const SynthLayer::Note& note = l.notes[n];
            const std::string q = p + "notes[" + std::to_string(n) + "].";
            e = CheckRange(q + "at", note.at, 0, r.duration, false, "must lie within the duration");
            if (e.empty())
                e = CheckRange(q + "length", note.length, 0, kSynthMaxDuration, true,
                               "must be above 0 and at most 30 s");
            if (e.empty())
                e = CheckFreq(q + "freq", note.freq, false);
            if (e.empty())
                e = CheckRange(q + "gain", note.gain, 0, 4, false, "must be from 0 to 4");
        }
    }
    return e;
}

std::vector<float> RenderRecipe(const SynthRecipe& r) {
    const auto rate = static_cast<double>(kSynthSampleRate);
    const std::size_t n = static_cast<std::size_t>(std::lround(r.duration * rate));
    // Limiting the join to half the loop keeps it inside the buffer. A 2 s loop with a 0.5 s
    // crossfade renders 2.5 s and returns 2 s.
    const std::size_t fade =
        r.loop ? std::min(n / 2, static_cast<std::size_t>(std::lround(r.crossfade * rate))) : 0;
    // A loop renders past its end by the join's length, then folds that tail onto its start.
    const std::size_t total = n + fade;
    std::vector<float> out(total, 0.0f);
    std::vector<float> run(total, 0.0f);
    for (const SynthLayer& l : r.layers) {
        // RenderRun adds to the buffer, so the previous layer has to be cleared out.
        std::fill(run.begin(), run.end(), 0.0f);
        // One generator per layer: its notes continue a single noise stream, and changing one
        // layer does not alter the noise of another.
        Noise noise(l.seed);
        const auto first = static_cast<std::size_t>(std::lround(l.start * rate));
        if (first >= total)
            continue;
        const std::size_t to_end = total - first;
        // A length of 0 means up to the end of the buffer, including a loop's join.
        std::size_t count =
            l.length > 0 ? std::min(to_end, static_cast<std::size_t>(std::lround(l.length * rate)))
                         : to_end;
        // A loop's layers that run to the end keep sounding through the join.
        const bool release = !(r.loop && l.length <= 0);
        if (l.notes.empty()) {
            RenderRun(l, l.freq, l.freqEnd, l.gain, first, count, release, noise, run);
        } else {
            for (const SynthLayer::Note& note : l.notes) {
                // Note times count from the layer's start, so a note can fall beyond the buffer.
                // The test below skips it and also keeps the unsigned total - at from wrapping.
                const auto at = first + static_cast<std::size_t>(std::lround(note.at * rate));
                const auto len = static_cast<std::size_t>(std::lround(note.length * rate));
                if (at < total)
                    RenderRun(l, note.freq, 0, l.gain * note.gain, at, std::min(len, total - at),
                              true, noise, run);
            }
        }
        if (l.filter != SynthLayer::Filter::None) {
            Biquad bq;
            const double ratio =
                l.cutoffEnd > 0 ? static_cast<double>(l.cutoffEnd) / l.cutoff : 1.0;
            // The filter runs over the whole buffer, so its ringing continues after the last note.
            // The cutoff sweep likewise spans the buffer, not the layer's own length.
            for (std::size_t i = 0; i < total; ++i) {
                // Coefficients are refreshed every 16 samples to save the costly pow, sin and cos
                // calls. The first pass always sets them.
                if (i % 16 == 0)
                    bq.Set(l.filter, l.cutoff * std::pow(ratio, static_cast<double>(i) / total),
                           l.q);
                run[i] = bq.Run(run[i]);
            }
        }
        for (std::size_t i = 0; i < total; ++i)
            out[i] += run[i];
    }
    if (fade > 0) {
        for (std::size_t i = 0; i < fade; ++i) {
            // The sine and cosine weights keep the power steady, since their squares add up to 1.
            // At the first sample nearly all comes from the tail, which continues out[n - 1], so
            // the jump from end to start is smooth.
            const double x = (static_cast<double>(i) + 0.5) / fade * std::numbers::pi / 2;
            out[i] = static_cast<float>(out[i] * std::sin(x) + out[n + i] * std::cos(x));
        }
    }
    // The tail is cut before the peak is measured, so only samples that are returned count.
    out.resize(n);
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // A silent buffer is left alone, as the scale would divide by zero. Otherwise a recipe peak of
    // -20 dBFS and a measured peak of 2 give 0.1 / 2 = 0.05. Layer gains therefore set the balance
    // between layers, not the final loudness.
    if (peak > 0) {
        const float scale = std::pow(10.0f, r.peak / 20.0f) / peak;
        for (float& v : out)
            v *= scale;
    }
    return out;
}

}  // namespace engine
