#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

using Callback = std::function<void()>;

// A notification without arguments. Listeners are kept in the order they were added; removing
// or adding listeners while the event is raised is safe (changes apply from the next raise).
class Event {
public:
    using ListenerId = int;

    ListenerId Add(Callback callback) {
        const ListenerId id = next_id_++;
        listeners_.push_back({id, std::move(callback)});
        return id;
    }
    void Remove(ListenerId id) {
        for (auto& l : listeners_) {
            if (l.id == id)
                l.removed = true;
        }
        if (raising_ == 0)
            Compact();
    }
    void Clear() {
        for (auto& l : listeners_)
            l.removed = true;
        if (raising_ == 0)
            Compact();
    }
    bool Empty() const {
        for (const auto& l : listeners_) {
            if (!l.removed)
                return false;
        }
        return true;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& l : listeners_)
            n += l.removed ? 0 : 1;
        return n;
    }
    void Invoke() {
        ++raising_;
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (listeners_[i].removed)
                continue;
            // Copy: the listener may remove itself, and added listeners may grow the vector.
            Callback callback = listeners_[i].callback;
            callback();
        }
        if (--raising_ == 0)
            Compact();
    }
    void operator()() { Invoke(); }

private:
    struct Listener {
        ListenerId id;
        Callback callback;
        bool removed = false;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
    }
    std::vector<Listener> listeners_;
    ListenerId next_id_ = 1;
    int raising_ = 0;
};

}  // namespace engine
