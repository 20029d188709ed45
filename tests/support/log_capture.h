/*
 * Collects log output in one vector through a listener that is registered on construction and
 * removed on destruction.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace testing_support {

// Records every log message while alive, so a test can assert on exact texts.
class LogCapture {
public:
    struct Entry {
        engine::LogLevel level;
        std::string message;
    };

    LogCapture() {
        id_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view message) {
            // The text arrives as a view, so it is copied to outlive the call.
            entries_.push_back({level, std::string(message)});
        });
    }
    ~LogCapture() { engine::Log::RemoveListener(id_); }
    // The listener captures this object's address, and a copy would remove the same id_ twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Contains(engine::LogLevel level, const std::string& message) const {
        for (const auto& e : entries_) {
            // Matches level and whole text: "load" does not find "load failed".
            if (e.level == level && e.message == message)
                return true;
        }
        return false;
    }
    int CountAt(engine::LogLevel level) const {
        int n = 0;
        for (const auto& e : entries_)
            n += e.level == level ? 1 : 0;
        return n;
    }
    // The listener stays registered, so later messages are still recorded.
    void Clear() { entries_.clear(); }

private:
    int id_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace testing_support
