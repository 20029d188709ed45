/*
 * Looks up event names in a sorted map built from the two authored lists. Set, Add and Remove
 * change only that map, and the lists follow when OnBeforeSerialize rewrites them. The load state
 * remembers how the last build ended.
 */
#include "game/analytics/analytics_map.h"

#include "platform/core/log.h"

// The pointer leads into the map itself, so it must not be kept across a Remove, Clear or rebuild.
const std::string* AnalyticsMap::operator[](std::string_view key) const {
    const auto it = _map.find(key);
    return it == _map.end() ? nullptr : &it->second;
}

void AnalyticsMap::Set(std::string_view key, std::string_view value) {
    const auto it = _map.find(key);
    if (it == _map.end())
        _map.emplace(std::string(key), std::string(value));
    else
        it->second.assign(value);
}

bool AnalyticsMap::Add(std::string_view key, std::string_view value) {
    if (ContainsKey(key))
        return false;
    _map.emplace(std::string(key), std::string(value));
    return true;
}

bool AnalyticsMap::Remove(std::string_view key) {
    const auto it = _map.find(key);
    if (it == _map.end())
        return false;
    _map.erase(it);
    return true;
}

// The lists come out sorted by key, whatever order they were authored in.
void AnalyticsMap::OnBeforeSerialize() {
    _keys.clear();
    _values.clear();
    for (const auto& [key, value] : _map) {
        _keys.push_back(key);
        _values.push_back(value);
    }
}

bool AnalyticsMap::OnAfterDeserialize(std::string_view asset) {
    _map.clear();
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        // Only missing values are an error: three keys with two values fail at index 2, while two
        // keys with three values load and the third value is ignored.
        if (i >= _values.size()) {
            engine::Log::Error(
                "{0}: _keys.{1} '{2}' has no value (_values has {3}); the map "
                "is not loaded",
                asset, i, _keys[i], _values.size());
            _map.clear();
            load_ = Load::Failed;
            return false;
        }
        if (!Add(_keys[i], _values[i])) {
            engine::Log::Error("{0}: _keys.{1} '{2}' is given twice; the map is not loaded", asset,
                               i, _keys[i]);
            _map.clear();
            load_ = Load::Failed;
            return false;
        }
    }
    load_ = Load::Loaded;
    return true;
}

bool AnalyticsMap::EnsureLoaded(std::string_view asset) {
    // A failed build is not tried again, so its error is not logged for every event.
    if (load_ == Load::NotYet)
        OnAfterDeserialize(asset);
    return load_ == Load::Loaded;
}
