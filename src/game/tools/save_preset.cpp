/*
 * Loads saved values from JSON text in two passes over the same object, the first only checking
 * and the second only writing. Errors travel back as text, with an empty string meaning success,
 * and the file version adds the file name in front.
 */
#include "game/tools/save_preset.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/store/key_value_store.h"

namespace {

// Matching is exact, case and underscores included, so "Current_Level" and "currentLevel" are two
// different keys. A key left out of this list makes any preset that uses it fail.
constexpr std::string_view kKnownKeys[] = {
    // The economy.
    "CK", "SMK", "CMK", "LPK", "HSK", "CSK", "RPK", "TECK", "TASK",
    // The game controller and the menu.
    "First_Time_Playing", "Current_Level", "Highest_Level_Visited", "currentLevel",
    "CurrentControl"};

}  // namespace

bool IsKnownSaveKey(std::string_view key) {
    return std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key) != std::end(kKnownKeys);
}

std::string ApplySavePreset(const std::string& json_text, engine::KeyValueStore& store) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test catches.
    const nlohmann::json root = nlohmann::json::parse(json_text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return "expected an object of keys and values";
    // Checked in full first, so a refused file changes nothing.
    for (const auto& [key, value] : root.items()) {
        if (!IsKnownSaveKey(key))
            return "unknown key \"" + key + "\"";
        if (value.is_number_integer()) {
            const auto v = value.get<long long>();
            if (v < INT_MIN || v > INT_MAX)
                return "\"" + key + "\" is beyond a 32-bit int";
        } else if (!value.is_number() && !value.is_string()) {
            return "\"" + key + "\" must be a number or a text";
        }
    }
    for (const auto& [key, value] : root.items()) {
        // The way a number is written picks its type: 5 is stored as an int, 5.0 as a float.
        if (value.is_number_integer())
            store.SetInt(key, static_cast<int>(value.get<long long>()));
        else if (value.is_number())
            store.SetFloat(key, value.get<float>());
        else
            store.SetString(key, value.get<std::string>());
    }
    return {};
}

std::string ApplySavePresetFile(const std::string& file, engine::KeyValueStore& store) {
    std::ifstream in(file);
    if (!in)
        return "cannot read " + file;
    std::stringstream text;
    text << in.rdbuf();
    const std::string error = ApplySavePreset(text.str(), store);
    return error.empty() ? error : file + ": " + error;
}
