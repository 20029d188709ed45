#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

// Internal to platform_store: the in-memory shapes shared by the store and its SQLite file.
namespace engine::store_detail {

// Index order matches the types the store hands out: int, float, string.
using Value = std::variant<int, float, std::string>;

// Lets maps keyed by std::string be searched with a string_view without building a string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// What the next flush must do to bring the file in line with memory. A dirty key that is no
// longer in memory has been deleted. Every key written since the store opened stays listed,
// marked clean after a flush, so that writing the same keys again (a game saves the same few
// at every save point) does not allocate.
struct PendingChanges {
    bool clear_all = false;
    std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> keys;  // key -> dirty
    std::size_t dirty = 0;

    void Mark(std::string_view key) {
        auto it = keys.find(key);
        if (it == keys.end())
            it = keys.emplace(std::string(key), false).first;
        if (!it->second) {
            it->second = true;
            ++dirty;
        }
    }
    bool Empty() const { return !clear_all && dirty == 0; }
    // After a flush: nothing is pending, the keys stay listed.
    void Reset() {
        clear_all = false;
        for (auto& entry : keys)
            entry.second = false;
        dirty = 0;
    }
    // Everything in memory is gone: no key needs its own write.
    void Forget() {
        keys.clear();
        dirty = 0;
    }
};

}  // namespace engine::store_detail
