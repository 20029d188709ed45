#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/synth.h"

namespace engine {

// A named sound group: variations played as one, with its mix settings.
struct SoundGroupDef {
    std::string name;
    std::string bus = "UI";
    std::vector<SynthRecipe> variations;
    float volume = 1;
    float pitch = 1;
    float volumeRandom = 0;  // each play is up to this fraction quieter
    float pitchRandom = 0;   // each play is up to this fraction higher or lower
    bool loop = false;
    int voiceLimit = 4;
    bool refuseAtLimit = false;  // at the limit a new play is dropped instead of the oldest
    bool spatial = false;        // 3D: positioned, attenuated by distance
    float minDistance = 8;
    float maxDistance = 250;
    float rolloff = 1;
    int priority = 0;  // a full pool takes the voice of a lower-priority one-shot
};

struct MixerParameterDef {
    std::string mixer;  // "Master", "SFX"
    std::string name;   // "sfxVolume"
    float value = 0;
    float min = -80;
    float max = 20;
    enum class Unit { Decibel, Millibel, Linear } unit = Unit::Decibel;
};

struct BusDef {
    std::string name;
    std::vector<std::string> gains;  // parameters ("Master/sfxVolume") whose levels scale the bus
    std::string lowpass;             // a linear parameter: high-frequency gain of the bus
    bool reverb = false;             // sends to the reverb
};

struct SnapshotDef {
    std::string name;
    std::vector<std::pair<std::string, float>> values;  // "Master/musicDuck" = -80
};

struct CustomEventDef {
    struct Action {
        enum class Kind { Play, Stop } kind = Kind::Play;
        std::string group;
    };
    std::string name;
    std::vector<Action> actions;
};

struct PlaylistDef {
    std::string name;
    std::vector<std::string> groups;  // played in order on the group's bus
    bool loop = true;
};

struct SoundBankDef {
    std::vector<SoundGroupDef> groups;
    std::vector<MixerParameterDef> parameters;
    std::vector<BusDef> buses;
    std::vector<SnapshotDef> snapshots;
    std::vector<CustomEventDef> events;
    std::vector<PlaylistDef> playlists;
    std::string reverbSend;  // a millibel parameter ("SFX/ReverbAmt")
};

// Reads every *.json file of the folder, in name order, into one bank. A group whose recipe or
// settings are out of range is left out with an error naming the group and the field. Returns
// false when the folder cannot be read at all.
bool LoadSoundBankFolder(const std::string& folder, SoundBankDef& bank);
// One file's text, added to the bank; `source` names it in errors.
void ParseSoundBank(const std::string& text, const std::string& source, SoundBankDef& bank);
// Why a group cannot be used ("volume", "variations[0].duration"), or empty.
std::string CheckGroup(const SoundGroupDef& group);

}  // namespace engine
