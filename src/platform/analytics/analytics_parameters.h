#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The string parameters of one analytics event, in the order they were added. Made to be
// reused: Clear keeps every entry's storage, so refilling it with texts of the same size as
// last time does not allocate.
class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, std::string>;

    void Clear() { size_ = 0; }
    // Appends, or replaces the value of an existing key in place.
    void Set(std::string_view key, std::string_view value) {
        for (std::size_t i = 0; i < size_; ++i) {
            if (entries_[i].first == key) {
                entries_[i].second.assign(value);
                return;
            }
        }
        if (size_ == entries_.size())
            entries_.emplace_back();
        entries_[size_].first.assign(key);
        entries_[size_].second.assign(value);
        ++size_;
    }
    // The value under `key`, or null.
    const std::string* Find(std::string_view key) const {
        for (std::size_t i = 0; i < size_; ++i) {
            if (entries_[i].first == key)
                return &entries_[i].second;
        }
        return nullptr;
    }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + size_; }

private:
    std::vector<Entry> entries_;
    std::size_t size_ = 0;
};

}  // namespace engine
