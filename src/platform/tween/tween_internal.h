// What the tween manager's files share: the loop arithmetic, which kinds carry a value, and
// the guard around user code. Private to src/platform/tween.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/tween/tween.h"

namespace engine {
namespace tween_detail {

// A loop ends within a microsecond of its duration, as timed waits do, so sixty frames of
// 1/60 s end a one-second tween whatever the float rounding.
constexpr double kEpsilon = 1e-6;

inline bool IsValueKind(ValueKind kind) {
    return kind != ValueKind::Sequence && kind != ValueKind::Callback;
}

// Where a time measured from the end of the delay falls: loop, position in it, or the end.
inline void Locate(double time, int loops, double duration, int& loop, double& position,
                   bool& finished) {
    loop = 0;
    position = 0;
    finished = false;
    if (duration <= kEpsilon) {
        finished = loops >= 0;
        return;
    }
    const int n = static_cast<int>(std::floor((std::max(time, 0.0) + kEpsilon) / duration));
    if (loops >= 0 && n >= loops) {
        finished = true;
        return;
    }
    loop = n;
    position = std::max(0.0, time - n * duration);
}

}  // namespace tween_detail

// Counts user code running outside the update pass, so a re-entrant Update can be refused.
struct TweenManager::Busy {
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~Busy() { --manager.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenManager& manager;
};

}  // namespace engine
