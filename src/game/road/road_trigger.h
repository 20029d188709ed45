#pragma once

#include <functional>
#include <utility>

// A distance trigger on a road segment: the car fires it once when its clamped percent on the
// segment passes `percent`, then removes it.
class RoadTrigger {
public:
    using Action = std::function<void()>;
    RoadTrigger() = default;
    RoadTrigger(float percent, Action action) : percent(percent), action(std::move(action)) {}

    float percent = 0;
    Action action;
};
