#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/analytics/analytics_parameters.h"

namespace engine {

// Where the stand-ins of the analytics services put what the game would have sent: one JSON
// line per call in analytics.jsonl in the data folder ({"time", "sdk", "call", "event",
// "parameters"}), each also in the log. Nothing leaves the machine. Once the file reaches
// kRotateBytes it is renamed to analytics.1.jsonl (replacing the one before) and a new one is
// started. A record formats into a line kept from the last one and writes it with the system's
// calls: once a line of its length has been written, recording allocates nothing.
class AnalyticsJournal {
public:
    static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;
    // Room the line is given up front (a longer one grows it, once).
    static constexpr std::size_t kLineReserve = 2048;
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kRotatedName = "analytics.1.jsonl";

    // Empty: calls are only logged.
    static void SetFolder(std::string folder);
    static const std::string& Folder();
    // The journal's file, empty without a folder.
    static const std::string& Path();

    static void Record(std::string_view sdk, std::string_view call, std::string_view event,
                       const AnalyticsParameters* parameters = nullptr);
    // Lines written since start-up, and lines that could not be written.
    static int Written() { return written_; }
    static int Failed() { return failed_; }

private:
    static inline int written_ = 0;
    static inline int failed_ = 0;
};

}  // namespace engine
