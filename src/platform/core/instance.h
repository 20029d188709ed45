#pragma once

#include "platform/core/engine.h"
#include "platform/core/handle.h"

namespace engine {

// The "single instance" of a component type: set by the component itself (usually in Awake), and
// otherwise found once by searching the loaded scenes. It reads as empty as soon as the object
// is destroyed, so a stale instance is never returned.
//
//   static Game* Instance() { return instance_.Get(); }
//   static inline InstanceSlot<Game> instance_;
template <class T>
class InstanceSlot {
public:
    T* Get() {
        if (T* cached = cached_.Get())
            return cached;
        T* found = FindObjectOfType<T>();
        cached_ = found;
        return found;
    }
    // The cached value without a search.
    T* Peek() const { return cached_.Get(); }
    void Set(T* instance) { cached_ = instance; }
    void Clear() { cached_.Reset(); }

private:
    Handle<T> cached_;
};

}  // namespace engine
