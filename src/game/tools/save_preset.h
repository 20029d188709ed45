#pragma once

// Writes saved keys from a JSON file into the store before the game starts, to begin a run from
// a known save: {"First_Time_Playing": 0, "CK": 500}. Integers are stored as ints, other
// numbers as floats, texts as strings. Only keys the game keeps are taken: an unknown key (a
// typing mistake would otherwise be silently useless) refuses the whole file.

#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

// The keys the game reads from its store.
bool IsKnownSaveKey(std::string_view key);

// Empty on success, else why the preset was refused (nothing is written then).
std::string ApplySavePreset(const std::string& json_text, engine::KeyValueStore& store);
std::string ApplySavePresetFile(const std::string& file, engine::KeyValueStore& store);
