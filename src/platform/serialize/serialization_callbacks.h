#pragma once

// Hooks for types whose authored form differs from their working form (a type reference kept
// as bytes, a method kept as its name): the data-file reader calls the after-reading hook once
// a value's fields are read, and the writer calls the before-writing hook before its fields are
// written.

#include <string>

#include "platform/reflect/reflect.h"

namespace engine {

struct SerializationCallbacks {
    // Prepares the kept fields from the working state.
    void (*beforeSerialize)(void* instance) = nullptr;
    // Rebuilds the working state from the kept fields; false with a message when it cannot
    // (the reader logs it naming the file, object and field, and loading goes on).
    bool (*afterDeserialize)(void* instance, std::string& error) = nullptr;
};

void RegisterSerializationCallbacks(const TypeInfo& type, SerializationCallbacks callbacks);
// Null when the type has none.
const SerializationCallbacks* FindSerializationCallbacks(const TypeInfo& type);

// Typed form: T::OnBeforeSerialize() and bool T::OnAfterDeserialize(std::string& error).
template <class T>
void RegisterSerializationCallbacks() {
    RegisterSerializationCallbacks(
        TypeOf<T>(), {[](void* instance) { static_cast<T*>(instance)->OnBeforeSerialize(); },
                      [](void* instance, std::string& error) {
                          return static_cast<T*>(instance)->OnAfterDeserialize(error);
                      }});
}

}  // namespace engine
