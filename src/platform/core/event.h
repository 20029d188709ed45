#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

using Callback = std::function<void()>;

// A notification without arguments. Listeners are kept in the order they were added; removing
// or adding listeners while the event is raised is safe: a removed one is not called again, an
// added one is first called once the outermost raise has ended (also past a nested raise).
class Event {
public:
    using ListenerId = int;

    ListenerId Add(Callback callback) {
        const ListenerId id = next_id_++;
        // While raised, the running listeners must not move: new ones wait in their own list.
        (raising_ == 0 ? listeners_ : added_).push_back({id, std::move(callback)});
        return id;
    }
    void Remove(ListenerId id) {
        for (auto* list : {&listeners_, &added_}) {
            for (auto& l : *list) {
                if (l.id == id)
                    l.removed = true;
            }
        }
        if (raising_ == 0)
            Compact();
    }
    void Clear() {
        for (auto* list : {&listeners_, &added_}) {
            for (auto& l : *list)
                l.removed = true;
        }
        if (raising_ == 0)
            Compact();
    }
    bool Empty() const { return Count() == 0; }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto* list : {&listeners_, &added_}) {
            for (const auto& l : *list)
                n += l.removed ? 0 : 1;
        }
        return n;
    }
    // Calls each listener in place, without copying it (a copy of a capturing callback would
    // allocate on every raise): a listener removed while raised is only marked until the
    // outermost raise ends, and one added waits in its own list, so none moves while it runs.
    void Invoke() {
        ++raising_;
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!listeners_[i].removed)
                listeners_[i].callback();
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
        for (Listener& l : added_) {
            if (!l.removed)
                listeners_.push_back(std::move(l));
        }
        added_.clear();
    }
    std::vector<Listener> listeners_;
    std::vector<Listener> added_;
    ListenerId next_id_ = 1;
    int raising_ = 0;
};

}  // namespace engine
