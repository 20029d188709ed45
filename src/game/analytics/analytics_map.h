#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/reflect.h"

// A back end's translation of the game's event keys into its service's event names. Authored
// as two parallel lists; OnAfterDeserialize builds the lookup from them and refuses a list of
// names shorter than the keys or a key given twice (nothing is then mapped: the back end sends
// nothing rather than a guess).
class AnalyticsMap {
public:
    // The name for `key`, or null.
    const std::string* operator[](std::string_view key) const;
    // Inserts or replaces.
    void Set(std::string_view key, std::string_view value);
    void Clear() { _map.clear(); }
    // False (and nothing changes) when the key is there already.
    bool Add(std::string_view key, std::string_view value);
    bool Remove(std::string_view key);
    bool ContainsKey(std::string_view key) const { return _map.find(key) != _map.end(); }
    std::size_t Count() const { return _map.size(); }

    // The lookup into the authored lists.
    void OnBeforeSerialize();
    // The authored lists into the lookup; false (logged, naming `asset` and the index) on an
    // authoring error, leaving the lookup empty.
    bool OnAfterDeserialize(std::string_view asset);
    // Builds the lookup once, on first use; whether it loaded.
    bool EnsureLoaded(std::string_view asset);

    std::vector<std::string> _keys;
    std::vector<std::string> _values;

    static void Reflect(engine::TypeBuilder<AnalyticsMap>& t) {
        t.Name("AnalyticsMap").Namespace("com.kestrune.analytics");
        t.Field("_keys", &AnalyticsMap::_keys);
        t.Field("_values", &AnalyticsMap::_values);
    }

private:
    std::map<std::string, std::string, std::less<>> _map;
    enum class Load { NotYet, Loaded, Failed } load_ = Load::NotYet;
};
