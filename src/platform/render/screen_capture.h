#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Lets game code ask for the frame being drawn to be saved as a PNG: the runner saves it after
// drawing and before showing the frame, and reports the outcome back. One request per frame (a
// later one in the same frame replaces it). The path buffer is reserved once, so a request per
// frame allocates nothing. Main thread only.
class ScreenCapture {
public:
    static constexpr std::size_t kMaxPath = 4096;

    // False (and nothing asked) for an empty path or one longer than kMaxPath.
    static bool Request(std::string_view path);
    static bool Pending();
    static const std::string& PendingPath();

    // The runner, after trying to save the pending frame.
    static void Complete(bool saved);
    // True once after a request that could not be saved; reading it clears it.
    static bool TakeFailure();
    static std::uint64_t SavedCount();
    static std::uint64_t FailedCount();
    static void Reset();
};

}  // namespace engine
