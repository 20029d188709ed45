#include "platform/core/object.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

std::atomic<int> g_next_instance_id{1};

struct FreeList {
    std::vector<std::uint32_t> free_slots;
    std::size_t live = 0;
};

FreeList& Free() {
    static FreeList list;
    return list;
}

}  // namespace

HandleTable::Entry* HandleTable::entries_ = nullptr;
std::uint32_t HandleTable::capacity_ = 0;

std::uint32_t HandleTable::Acquire(Object* object, std::uint32_t& generation) {
    auto& free = Free();
    if (free.free_slots.empty()) {
        // Grow by doubling; entries are plain data so a realloc-style move is safe. The old
        // block is kept alive never: handles resolve through entries_ each time.
        const std::uint32_t old_capacity = capacity_;
        const std::uint32_t new_capacity = old_capacity == 0 ? 1024 : old_capacity * 2;
        auto* grown = new Entry[new_capacity];
        if (entries_)
            std::memcpy(static_cast<void*>(grown), entries_, sizeof(Entry) * old_capacity);
        delete[] entries_;
        entries_ = grown;
        capacity_ = new_capacity;
        free.free_slots.reserve(new_capacity);
        for (std::uint32_t i = new_capacity; i > old_capacity; --i)
            free.free_slots.push_back(i - 1);
    }
    const std::uint32_t slot = free.free_slots.back();
    free.free_slots.pop_back();
    entries_[slot].object = object;
    generation = entries_[slot].generation;
    ++free.live;
    return slot;
}

void HandleTable::Release(std::uint32_t slot) {
    if (slot >= capacity_)
        return;
    Entry& e = entries_[slot];
    e.object = nullptr;
    ++e.generation;  // every handle to the old occupant now reads as empty
    Free().free_slots.push_back(slot);
    --Free().live;
}

std::size_t HandleTable::LiveCount() {
    return Free().live;
}

Object::Object() : instance_id_(g_next_instance_id.fetch_add(1)) {
    slot_ = HandleTable::Acquire(this, generation_);
}

Object::~Object() {
    HandleTable::Release(slot_);
}

}  // namespace engine
