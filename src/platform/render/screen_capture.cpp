/*
 * Keeps one save request at a time in process-wide state: a request stores its path and arms it,
 * and the report of the outcome disarms it and adds to one of two counters.
 */
#include "platform/render/screen_capture.h"

namespace engine {

namespace {

struct State {
    State() { path.reserve(ScreenCapture::kMaxPath); }
    std::string path;
    bool pending = false;
    bool failed = false;
    std::uint64_t saved = 0;
    std::uint64_t failures = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool ScreenCapture::Request(std::string_view path) {
    State& s = S();
    if (path.empty() || path.size() > kMaxPath)
        return false;
    s.path.assign(path);
    s.pending = true;
    return true;
}

bool ScreenCapture::Pending() {
    return S().pending;
}

const std::string& ScreenCapture::PendingPath() {
    // Keeps the last path after the request is completed, so only Pending tells whether it is
    // still wanted.
    return S().path;
}

void ScreenCapture::Complete(bool saved) {
    State& s = S();
    // A report without a pending request is ignored, so one request cannot be counted twice.
    if (!s.pending)
        return;
    s.pending = false;
    if (saved) {
        ++s.saved;
    } else {
        ++s.failures;
        s.failed = true;
    }
}

bool ScreenCapture::TakeFailure() {
    const bool failed = S().failed;
    S().failed = false;
    return failed;
}

std::uint64_t ScreenCapture::SavedCount() {
    return S().saved;
}

std::uint64_t ScreenCapture::FailedCount() {
    return S().failures;
}

void ScreenCapture::Reset() {
    State& s = S();
    s.path.clear();
    s.pending = false;
    s.failed = false;
    s.saved = 0;
    s.failures = 0;
}

}  // namespace engine
