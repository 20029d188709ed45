#pragma once

namespace engine {
class Component;
}  // namespace engine

// A component of a look that keeps run-time state its look pool cannot see (a traffic car's
// drive, a hover's tweens). The pool calls it with the matching component of the template the
// look was copied from, so a look handed out again starts as a fresh copy would.
class ReusableLook {
public:
    virtual ~ReusableLook() = default;
    virtual void ResetAsFresh(const engine::Component& original) = 0;
};
