#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/reflect/reflect.h"

namespace engine {

class HandleBase;

// While a template is being copied, every handle copy-constructed is recorded here so that the
// copy step can point references at the copy's own objects afterwards (see Instantiate).
class HandleCopyRecorder {
public:
    static bool Active() { return current_ != nullptr; }
    static void Record(HandleBase* handle) {
        if (current_)
            current_->push_back(handle);
    }

private:
    friend class ScopedHandleRecording;
    static inline thread_local std::vector<HandleBase*>* current_ = nullptr;
};

class ScopedHandleRecording {
public:
    explicit ScopedHandleRecording(std::vector<HandleBase*>& sink)
        : previous_(HandleCopyRecorder::current_) {
        HandleCopyRecorder::current_ = &sink;
    }
    ~ScopedHandleRecording() { HandleCopyRecorder::current_ = previous_; }
    ScopedHandleRecording(const ScopedHandleRecording&) = delete;
    ScopedHandleRecording& operator=(const ScopedHandleRecording&) = delete;

private:
    std::vector<HandleBase*>* previous_;
};

// Untyped weak reference to an Object.
class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(const Object* object) { Assign(object); }
    HandleBase(const HandleBase& other) : slot_(other.slot_), generation_(other.generation_) {
        if (HandleCopyRecorder::Active())
            HandleCopyRecorder::Record(this);
    }
    HandleBase& operator=(const HandleBase& other) = default;

    Object* GetObject() const {
        Object* o = HandleTable::Resolve(slot_, generation_);
        return o && !o->IsDestroyRequested() ? o : nullptr;
    }
    // Also answers objects already marked for destruction at the end of this frame.
    Object* GetObjectIncludingDoomed() const { return HandleTable::Resolve(slot_, generation_); }
    void Assign(const Object* object) {
        slot_ = object ? object->HandleSlot() : 0;
        generation_ = object ? object->HandleGeneration() : 0;
    }
    void Reset() { slot_ = generation_ = 0; }
    bool operator==(const HandleBase& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 never matches a live slot
};

// Typed weak reference. Reads as empty once the object is destroyed (or marked for destruction).
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) : HandleBase(object) {}
    Handle(const T& object) : HandleBase(&object) {}
    template <class U>
    requires std::is_base_of_v<T, U> Handle(const Handle<U>& other) : HandleBase(other.Get()) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle& operator=(const T* object) {
        Assign(object);
        return *this;
    }

    // Data files see Handle<T> as a reference to a T, whatever T is.
    static void Reflect(TypeBuilder<Handle>& t) { t.template Template<engine::Handle>(); }
};

}  // namespace engine
