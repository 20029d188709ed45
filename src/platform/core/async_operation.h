#pragma once

#include "platform/core/event.h"

namespace engine {

// Something that finishes over several frames (a scene load or unload, a download). A routine
// can co_await a std::shared_ptr<AsyncOperation>; it resumes in the first frame it is done.
class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    float Progress() const { return progress_; }
    void SetProgress(float progress) { progress_ = progress; }
    void Complete() {
        if (done_)
            return;
        done_ = true;
        progress_ = 1;
        completed.Invoke();
    }
    // Raised once when the operation completes.
    Event completed;

private:
    bool done_ = false;
    float progress_ = 0;
};

}  // namespace engine
