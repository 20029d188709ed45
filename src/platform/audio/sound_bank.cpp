/*
 * Turns JSON text into the plain definitions of a SoundBankDef, checking them on the way.
 * LoadSoundBankFolder sorts the files and hands each text to ParseSoundBank, which adds to the
 * same bank, so file order matters. Groups go through ReadGroup, ReadRecipe and ReadLayer, then
 * CheckGroup, which relies on CheckRecipe for the synth settings. Errors travel as strings, where
 * empty means success; a refused entry is logged and left out while the rest of the bank still
 * loads. Names that refer to other entries, such as a bus's gains or an event's groups, are stored
 * as text and not looked up here.
 */
#include "platform/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Reads optional members; a member of the wrong type is an error naming it.
struct Reader {
    // Both references must outlive the Reader. The error string is shared with the calling
    // function, so the first failure sticks and turns all later reads through it into no-ops;
    // callers can list their reads without testing each one.
    const Json& j;
    // Prefix for field names in errors, with its trailing dot or slash included, such as
    // "variations[0].layers[2].".
    std::string where;
    std::string& error;

    // A missing key leaves `out` as it was, so the defaults in the definition structs stand. The
    // contains test must come first, because operator[] on a const Json may not be used with a
    // missing key. It is also false for a value that is not an object.
    void Number(const char* key, float& out) const {
        if (!error.empty() || !j.contains(key))
            return;
        if (!j[key].is_number())
            error = "'" + where + key + "' must be a number";
        else
            out = j[key].get<float>();
    }
    // A number written with a fraction is refused even when it is whole: 4 passes and 4.0 does
    // not.
    void Int(const char* key, int& out) const {
        if (!error.empty() || !j.contains(key))
            return;
        if (!j[key].is_number_integer())
            error = "'" + where + key + "' must be a whole number";
        else
            out = j[key].get<int>();
    }
    void Bool(const char* key, bool& out) const {
        if (!error.empty() || !j.contains(key))
            return;
        if (!j[key].is_boolean())
            error = "'" + where + key + "' must be true or false";
        else
            out = j[key].get<bool>();
    }
    void String(const char* key, std::string& out) const {
        if (!error.empty() || !j.contains(key))
            return;
        if (!j[key].is_string())
            error = "'" + where + key + "' must be a string";
        else
            out = j[key].get<std::string>();
    }
};

// Maps a string member to an enum value through a table of exact, case-sensitive names. A missing
// member keeps the value already in `out`; an unknown name becomes an error that quotes it.
template <class E, std::size_t N>
void Choice(const Reader& r, const char* key, E& out, const std::pair<const char*, E> (&names)[N]) {
    std::string text;
    r.String(key, text);
    if (!r.error.empty() || text.empty())
        return;
    for (const auto& [name, value] : names) {
        if (text == name) {
            out = value;
            return;
        }
    }
    r.error = "'" + r.where + key + "' cannot be '" + text + "'";
}

void ReadLayer(const Json& j, const std::string& where, SynthLayer& l, std::string& error) {
    const Reader r{j, where, error};
    static const std::pair<const char*, SynthLayer::Wave> waves[] = {
        {"sine", SynthLayer::Wave::Sine},
        {"square", SynthLayer::Wave::Square},
        {"saw", SynthLayer::Wave::Saw},
        {"triangle", SynthLayer::Wave::Triangle},
        {"noise", SynthLayer::Wave::Noise}};
    static const std::pair<const char*, SynthLayer::Filter> filters[] = {
        {"none", SynthLayer::Filter::None},
        {"lowpass", SynthLayer::Filter::Lowpass},
        {"highpass", SynthLayer::Filter::Highpass},
        {"bandpass", SynthLayer::Filter::Bandpass}};
    Choice(r, "wave", l.wave, waves);
    Choice(r, "filter", l.filter, filters);
    r.Number("freq", l.freq);
    r.Number("freqEnd", l.freqEnd);
    r.Number("gain", l.gain);
    r.Number("start", l.start);
    r.Number("length", l.length);
    r.Number("attack", l.attack);
    r.Number("decay", l.decay);
    r.Number("sustain", l.sustain);
    r.Number("release", l.release);
    r.Number("duty", l.duty);
    r.Number("vibratoRate", l.vibratoRate);
    r.Number("vibratoDepth", l.vibratoDepth);
    r.Number("tremoloRate", l.tremoloRate);
    r.Number("tremoloDepth", l.tremoloDepth);
    r.Number("cutoff", l.cutoff);
    r.Number("cutoffEnd", l.cutoffEnd);
    r.Number("q", l.q);
    // The seed passes through int, so a negative one is accepted and wraps: -1 becomes 4294967295.
    // An absent seed comes back unchanged.
    int seed = static_cast<int>(l.seed);
    r.Int("seed", seed);
    l.seed = static_cast<std::uint32_t>(seed);
    if (error.empty() && j.contains("notes")) {
        if (!j["notes"].is_array()) {
            error = "'" + where + "notes' must be a list";
            return;
        }
        // A note is [at, length, freq] or [at, length, freq, gain].
        for (std::size_t n = 0; n < j["notes"].size(); ++n) {
            const Json& note = j["notes"][n];
            const std::string field = where + "notes[" + std::to_string(n) + "]";
            // The size is tested before the elements are read by index below, and one bad note
            // refuses the whole list.
            if (!note.is_array() || note.size() < 3 || note.size() > 4 ||
                !std::all_of(note.begin(), note.end(),
                             [](const Json& v) { return v.is_number(); })) {
                error = "'" + field + "' must be [at, length, freq] or [at, length, freq, gain]";
                return;
            }
            // A note of three numbers gets gain 1, which leaves the layer's own gain unchanged
            // when RenderRecipe multiplies the two.
            l.notes.push_back({note[0].get<float>(), note[1].get<float>(), note[2].get<float>(),
                               note.size() == 4 ? note[3].get<float>() : 1.0f});
        }
    }
}

// Fills the recipe in place and stops at the first error, so after a failure it may be half
// filled; ParseSoundBank then drops the whole group. `where` comes without a dot, because it also
// names the recipe itself in errors.
void ReadRecipe(const Json& j, const std::string& where, SynthRecipe& recipe, std::string& error) {
    if (!j.is_object()) {
        error = "'" + where + "' must be an object";
        return;
    }
    const Reader r{j, where + ".", error};
    r.Number("duration", recipe.duration);
    r.Bool("loop", recipe.loop);
    r.Number("crossfade", recipe.crossfade);
    r.Number("peak", recipe.peak);
    if (!error.empty())
        return;
    if (!j.contains("layers") || !j["layers"].is_array()) {
        error = "'" + where + ".layers' must be a list";
        return;
    }
    // Each layer is created with its defaults first and then overwritten by the members present in
    // the JSON.
    for (std::size_t i = 0; i < j["layers"].size() && error.empty(); ++i) {
        recipe.layers.emplace_back();
        ReadLayer(j["layers"][i], where + ".layers[" + std::to_string(i) + "].",
                  recipe.layers.back(), error);
    }
}

// Reads the members without judging their ranges, which is left to CheckGroup. A group that is not
// a JSON object finds no members at all and fails at the "variations" test.
void ReadGroup(const Json& j, SoundGroupDef& g, std::string& error) {
    const Reader r{j, "", error};
    r.String("bus", g.bus);
    r.Number("volume", g.volume);
    r.Number("pitch", g.pitch);
    r.Number("volumeRandom", g.volumeRandom);
    r.Number("pitchRandom", g.pitchRandom);
    r.Bool("loop", g.loop);
    r.Int("voiceLimit", g.voiceLimit);
    r.Bool("refuseAtLimit", g.refuseAtLimit);
    r.Bool("spatial", g.spatial);
    r.Number("minDistance", g.minDistance);
    r.Number("maxDistance", g.maxDistance);
    r.Number("rolloff", g.rolloff);
    r.Int("priority", g.priority);
    if (!error.empty())
        return;
    if (!j.contains("variations") || !j["variations"].is_array()) {
        error = "'variations' must be a list of recipes";
        return;
    }
    for (std::size_t v = 0; v < j["variations"].size() && error.empty(); ++v) {
        g.variations.emplace_back();
        ReadRecipe(j["variations"][v], "variations[" + std::to_string(v) + "]", g.variations.back(),
                   error);
        // A looping group's variations loop.
        if (g.loop)
            g.variations.back().loop = true;
    }
}

// Both bounds are allowed values. The finite test is needed for NaN, which would pass both
// comparisons.
std::string CheckNumber(const char* field, float v, float lo, float hi) {
    if (!std::isfinite(v) || v < lo || v > hi)
        return "'" + std::string(field) + "' must be from " + std::to_string(lo) + " to " +
               std::to_string(hi) + " (got " + std::to_string(v) + ")";
    return {};
}

}  // namespace

// Reports only the first broken rule, since each test runs only while `e` is empty.
std::string CheckGroup(const SoundGroupDef& g) {
    std::string e = CheckNumber("volume", g.volume, 0, 1);
    if (e.empty())
        e = CheckNumber("pitch", g.pitch, 0.05f, 8);
    if (e.empty())
        e = CheckNumber("volumeRandom", g.volumeRandom, 0, 1);
    if (e.empty())
        e = CheckNumber("pitchRandom", g.pitchRandom, 0, 0.5f);
    if (e.empty() && (g.voiceLimit < 1 || g.voiceLimit > 64))
        e = "'voiceLimit' must be from 1 to 64 (got " + std::to_string(g.voiceLimit) + ")";
    if (e.empty())
        e = CheckNumber("minDistance", g.minDistance, 0.01f, 10000);
    // The lower bound is the group's own minDistance, already known to be valid here: with
    // minDistance 8, a maxDistance of 5 is refused.
    if (e.empty())
        e = CheckNumber("maxDistance", g.maxDistance, g.minDistance, 100000);
    if (e.empty())
        e = CheckNumber("rolloff", g.rolloff, 0, 10);
    if (e.empty() && g.variations.empty())
        e = "'variations' must hold at least one recipe";
    for (std::size_t v = 0; v < g.variations.size() && e.empty(); ++v) {
        // CheckRecipe names fields from the recipe down, so the index is put in front, as in
        // "variations[1]: 'peak' must be ...".
        const std::string why = CheckRecipe(g.variations[v]);
        if (!why.empty())
            e = "variations[" + std::to_string(v) + "]: " + why;
    }
    return e;
}

// Adds the sections it finds and passes over a section that is absent or of the wrong type. Across
// files only groups replace an earlier entry of the same name; parameters, buses, snapshots,
// events and playlists are appended, and the last reverbSend read stands.
void ParseSoundBank(const std::string& text, const std::string& source, SoundBankDef& bank) {
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // line tests.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Sound bank {0}: not a JSON object", source);
        return;
    }
    if (root.contains("groups") && root["groups"].is_object()) {
        // nlohmann::json keeps object members sorted by key, so entries arrive in name order, not
        // in the order they were written.
        for (const auto& [name, j] : root["groups"].items()) {
            SoundGroupDef g;
            g.name = name;
            std::string error;
            ReadGroup(j, g, error);
            if (error.empty())
                error = CheckGroup(g);
            if (!error.empty()) {
                Log::Error("Sound bank {0}: group '{1}' refused: {2}", source, name, error);
                continue;
            }
            // A later file overrides a group in its old position, so the order of the others does
            // not change. A refused group never gets this far and leaves the earlier one in place.
            auto same = std::find_if(bank.groups.begin(), bank.groups.end(),
                                     [&](const SoundGroupDef& o) { return o.name == g.name; });
            if (same != bank.groups.end())
                *same = std::move(g);
            else
                bank.groups.push_back(std::move(g));
        }
    }
    if (root.contains("mixers") && root["mixers"].is_object()) {
        for (const auto& [mixer, params] : root["mixers"].items()) {
            if (!params.is_object())
                continue;
            for (const auto& [name, p] : params.items()) {
                MixerParameterDef def;
                def.mixer = mixer;
                def.name = name;
                std::string error;
                const Reader r{p, mixer + "/" + name + ".", error};
                std::string unit = "dB";
                r.Number("value", def.value);
                r.Number("min", def.min);
                r.Number("max", def.max);
                r.String("unit", unit);
                // Any other unit string counts as decibels. The default range of -80 to 20 is not
                // converted, so a millibel parameter needs its own "min": -80 mB is only -0.8 dB.
                def.unit = unit == "mB"       ? MixerParameterDef::Unit::Millibel
                           : unit == "linear" ? MixerParameterDef::Unit::Linear
                                              : MixerParameterDef::Unit::Decibel;
                // This also refuses a parameter whose min is above its max, since no value can
                // then lie between them.
                if (error.empty() && !(def.min <= def.value && def.value <= def.max))
                    error = "'value' must lie from 'min' to 'max'";
                if (!error.empty()) {
                    Log::Error("Sound bank {0}: mixer parameter {1}/{2} refused: {3}", source,
                               mixer, name, error);
                    continue;
                }
                bank.parameters.push_back(std::move(def));
            }
        }
    }
    if (root.contains("buses") && root["buses"].is_object()) {
        for (const auto& [name, j] : root["buses"].items()) {
            BusDef bus;
            bus.name = name;
            std::string error;
            const Reader r{j, name + ".", error};
            r.String("lowpass", bus.lowpass);
            r.Bool("reverb", bus.reverb);
            // Entries that are not strings are dropped without an error.
            if (j.contains("gains") && j["gains"].is_array()) {
                for (const Json& g : j["gains"])
                    if (g.is_string())
                        bus.gains.push_back(g.get<std::string>());
            }
            if (!error.empty()) {
                Log::Error("Sound bank {0}: bus {1} refused: {2}", source, name, error);
                continue;
            }
            bank.buses.push_back(std::move(bus));
        }
    }
    if (root.contains("reverbSend") && root["reverbSend"].is_string())
        bank.reverbSend = root["reverbSend"].get<std::string>();
    if (root.contains("snapshots") && root["snapshots"].is_object()) {
        for (const auto& [name, j] : root["snapshots"].items()) {
            SnapshotDef s;
            s.name = name;
            if (j.is_object()) {
                // Keys are parameter paths such as "Master/musicDuck". TransitionToSnapshot clamps
                // the values to the parameter's range, so none is checked here.
                for (const auto& [param, value] : j.items())
                    if (value.is_number())
                        s.values.emplace_back(param, value.get<float>());
            }
            bank.snapshots.push_back(std::move(s));
        }
    }
    if (root.contains("events") && root["events"].is_object()) {
        for (const auto& [name, j] : root["events"].items()) {
            CustomEventDef e;
            e.name = name;
            // An event whose value is not a list is still added, with no actions.
            if (j.is_array()) {
                for (const Json& a : j) {
                    if (!a.is_object())
                        continue;
                    CustomEventDef::Action action;
                    // An action holding both "play" and "stop" is taken as a play, and one with
                    // neither is skipped. `kind` needs no setting for a play because that is its
                    // default.
                    if (a.contains("play") && a["play"].is_string()) {
                        action.group = a["play"].get<std::string>();
                    } else if (a.contains("stop") && a["stop"].is_string()) {
                        action.kind = CustomEventDef::Action::Kind::Stop;
                        action.group = a["stop"].get<std::string>();
                    } else {
                        continue;
                    }
                    e.actions.push_back(std::move(action));
                }
            }
            bank.events.push_back(std::move(e));
        }
    }
    if (root.contains("playlists") && root["playlists"].is_object()) {
        for (const auto& [name, j] : root["playlists"].items()) {
            PlaylistDef p;
            p.name = name;
            std::string error;
            const Reader r{j, name + ".", error};
            r.Bool("loop", p.loop);
            if (j.contains("groups") && j["groups"].is_array())
                for (const Json& g : j["groups"])
                    if (g.is_string())
                        p.groups.push_back(g.get<std::string>());
            // Tested after the strings are collected, so a list holding no strings is refused just
            // like an empty one.
            if (error.empty() && p.groups.empty())
                error = "'groups' must name at least one group";
            if (!error.empty()) {
                Log::Error("Sound bank {0}: playlist {1} refused: {2}", source, name, error);
                continue;
            }
            bank.playlists.push_back(std::move(p));
        }
    }
}

// True means only that the folder could be listed. It may have held no JSON files, or some that
// were refused and logged.
bool LoadSoundBankFolder(const std::string& folder, SoundBankDef& bank) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // If the folder cannot be opened, the iterator starts at its end and sets `ec`, so the loop is
    // skipped and the error is tested after it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (ec) {
        Log::Error("Sound bank: cannot read the folder {0}", folder);
        return false;
    }
    // Directory order is unspecified, and a later file overrides groups of an earlier one, so
    // sorting makes the result repeatable. Names compare as text: "10.json" comes before "2.json".
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // The state of `in` tells whether the file opened. An empty file passes this test and is
        // reported by ParseSoundBank instead.
        if (!in) {
            Log::Error("Sound bank: cannot read {0}", file.string());
            continue;
        }
        ParseSoundBank(text.str(), file.filename().string(), bank);
    }
    return true;
}

}  // namespace engine
