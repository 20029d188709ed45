#pragma once

#include <functional>
#include <vector>

// The quality level's notification: listeners (the height fog, the car model's blob shadow)
// add themselves and keep the id to remove themselves. Adding or removing while it is raised
// is safe; changes apply from the next raise.
class QualityChangeEvent {
public:
    using Listener = std::function<void(bool isLowQuality)>;
    using ListenerId = int;

    ListenerId Add(Listener listener) {
        const ListenerId id = next_id_++;
        listeners_.push_back({id, std::move(listener), false});
        return id;
    }
    void Remove(ListenerId id) {
        for (Entry& e : listeners_) {
            if (e.id == id)
                e.removed = true;
        }
        if (raising_ == 0)
            Compact();
    }
    bool Empty() const {
        for (const Entry& e : listeners_) {
            if (!e.removed)
                return false;
        }
        return true;
    }
    void Invoke(bool isLowQuality) {
        ++raising_;
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (listeners_[i].removed)
                continue;
            // A copy: the listener may remove itself or add others, growing the list.
            Listener listener = listeners_[i].listener;
            listener(isLowQuality);
        }
        if (--raising_ == 0)
            Compact();
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool removed;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
    }
    std::vector<Entry> listeners_;
    ListenerId next_id_ = 1;
    int raising_ = 0;
};
