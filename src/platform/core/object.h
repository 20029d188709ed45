#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Identity shared by everything in a scene that can be destroyed: game objects and components.
// Each live object owns one slot of the handle table; a handle keeps (slot, generation) and reads
// as empty as soon as the object is gone, so no handle can dangle.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process, never reused.
    int GetInstanceID() const { return instance_id_; }

    std::uint32_t HandleSlot() const { return slot_; }
    std::uint32_t HandleGeneration() const { return generation_; }

    // Live and not yet marked for destruction.
    bool IsAlive() const { return !destroy_requested_; }
    bool IsDestroyRequested() const { return destroy_requested_; }

protected:
    void MarkDestroyRequested() { destroy_requested_ = true; }

private:
    friend class Engine;
    friend class GameObject;
    int instance_id_;
    std::uint32_t slot_;
    std::uint32_t generation_;
    bool destroy_requested_ = false;
};

// The table behind handles. Process-wide so that a handle stays safe to read even after the
// engine that made its object is gone (tests create many engines in one process).
class HandleTable {
public:
    static std::uint32_t Acquire(Object* object, std::uint32_t& generation);
    static void Release(std::uint32_t slot);
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
        if (slot >= capacity_)
            return nullptr;
        const Entry& e = entries_[slot];
        return e.generation == generation ? e.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t next_free = 0;
    };
    static Entry* entries_;
    static std::uint32_t capacity_;
};

}  // namespace engine
