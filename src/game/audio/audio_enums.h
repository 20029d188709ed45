/*
 * Defines the sound enumerations with fixed numeric values, and two compile-time helpers for
 * engine types. Both helpers rely on the engine values running from 0 without gaps: one casts each
 * index to a type, the other uses the value as a table index.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The audio manager's enumerations; AudioManager names them as its own members.

enum class AudioEngineType : std::int32_t {
    standard = 0,
    nimble = 1,
    heavy = 2,
    drift = 3,
    vintage = 4,
    retro = 5,
    f1 = 6,
    boat = 7,
    hover = 8,
    pod = 9,
    tanker = 10,
    monster = 11,
    horse = 12,
    silly = 13,
    superhero = 14,
    motorbike = 15,
    cart = 16,
    helicopter = 17,
    veyron = 18,
    sleigh = 19,
    prop = 20,
    skate = 21,
    trolly = 22,
    train = 23,
};

enum class AudioDeathType : std::int32_t { explosion = 0, water = 1, fall = 2 };

// AudioManager nests an enum of the same name, which hides this one inside its members. The two
// are distinct types and do not convert to each other.
enum class CollectOutcome : std::int32_t { unknown = 0, success = 1, queue = 2, fail = 3 };

enum class AudioMaterial : std::int32_t {
    none = 0,
    rock = 1,
    metal = 2,
    wood = 3,
    ceramic = 4,
    cardboard = 5,
    rubber = 6,
    woodbig = 7,
    voxel = 8,
    voxelbig = 9,
    squishy = 10,
};

enum class AudioSpecialType : std::int32_t {
    none = 0,
    icecream = 1,
    siren = 2,
    firehose = 3,
    sirenshort = 4,
    dragon = 5,
    horse = 6,
    submarine = 7,
    icecreamevil = 8,
    party = 9,
};

// Must be the last engine value plus one: train is 23, so 24. A new engine type needs this count
// and the name table extended with it.
inline constexpr int kAudioEngineTypeCount = 24;

// Every engine type, in value order.
inline constexpr std::array<AudioEngineType, kAudioEngineTypeCount> MakeAllEngineTypes() {
    std::array<AudioEngineType, kAudioEngineTypeCount> all{};
    for (int i = 0; i < kAudioEngineTypeCount; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<AudioEngineType>(i);
    return all;
}

// "Engine" and the type's name with a capital first letter; empty for any other value.
inline constexpr std::string_view EngineGroupName(AudioEngineType type) {
    // Order matters, as the position is the enum value: veyron is 18 and picks names[18],
    // "EngineVeyron". A missing entry at the end would compile and leave an empty name.
    constexpr std::string_view names[kAudioEngineTypeCount] = {
        "EngineStandard",  "EngineNimble",  "EngineHeavy",      "EngineDrift",  "EngineVintage",
        "EngineRetro",     "EngineF1",      "EngineBoat",       "EngineHover",  "EnginePod",
        "EngineTanker",    "EngineMonster", "EngineHorse",      "EngineSilly",  "EngineSuperhero",
        "EngineMotorbike", "EngineCart",    "EngineHelicopter", "EngineVeyron", "EngineSleigh",
        "EngineProp",      "EngineSkate",   "EngineTrolly",     "EngineTrain"};
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < kAudioEngineTypeCount ? names[i] : std::string_view();
}
