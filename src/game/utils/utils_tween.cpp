// Delayed calls and integer counts through the tween service.
#include <cmath>
#include <memory>

#include "game/utils/utils.h"
#include "platform/core/log.h"

namespace com::kestrune::utils {

// Adds the wait and then the call at the end of the sequence, so repeated use chains further
// delays. The same sequence is returned for chaining.
engine::Sequence& Utils::AppendIntervalCallback(engine::Sequence& sequence, float delay,
                                                std::function<void()> callback) {
    sequence.AppendInterval(delay).AppendCallback(std::move(callback));
    return sequence;
}

engine::Sequence Utils::RunDelayedAction(const engine::Object& ctx, std::function<void()> callback,
                                         float delay) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    // Without a service the callback is dropped and an empty sequence is returned.
    if (!tweens) {
        engine::Log::Error("RunDelayedAction: no tween service is running");
        return {};
    }
    engine::Sequence sequence = tweens->NewSequence();
    AppendIntervalCallback(sequence, delay, std::move(callback));
    // The id is derived from ctx, tying the sequence to that object.
    sequence.SetId(engine::TweenId::Of(ctx));
    return sequence;
}

engine::Tween Utils::DoIntegerTween(int start, int end, float time,
                                    std::function<void(int, int)> action) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens) {
        engine::Log::Error("DoIntegerTween: no tween service is running");
        return {};
    }
    struct Count {
        float value;
        int previous;
        std::function<void(int, int)> action;
    };
    // Shared by the getter and setter, which run after this function has returned. Starting
    // previous at start means the action is not called for the start value itself.
    auto count =
        std::make_shared<Count>(Count{static_cast<float>(start), start, std::move(action)});
    return tweens->To([count] { return count->value; },
                      [count](float v) {
                          count->value = v;
                          // Rounds to the nearest integer, so a value just short of the end still
                          // counts as the end.
                          const int current = static_cast<int>(std::lround(v));
                          // The action runs only when the integer changes. Counting from 0, 0.4
                          // calls nothing and 0.6 calls action(0, 1); if the next step is 2.7 it
                          // calls action(1, 3), so integers can be skipped.
                          if (current == count->previous)
                              return;
                          const int previous = count->previous;
                          // Stored before the action runs, so the count is already up to date
                          // during the call.
                          count->previous = current;
                          // Calling an empty std::function would throw.
                          if (count->action)
                              count->action(previous, current);
                      },
                      static_cast<float>(end), time);
}

}  // namespace com::kestrune::utils
