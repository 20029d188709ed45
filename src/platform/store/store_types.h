#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// What the next flush must do to bring the file in line with memory. A dirty key that is no
// longer in memory has been deleted.
struct PendingChanges {
    bool clear_all = false;
    KeySet dirty;

    bool Empty() const { return !clear_all && dirty.empty(); }
    void Reset() {
        clear_all = false;
        dirty.clear();
    }
};

}  // namespace engine::store_detail
