#pragma once

#include <memory>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/reflect/reflect.h"

namespace engine {

class GameObject;

// Component types that data files may name. Registering makes the type known to reflection and
// records how to create and copy it.
struct ComponentKind {
    Component* (*create)() = nullptr;
    ComponentCloneFn clone = nullptr;
};

void RegisterComponentKind(const TypeInfo& type, ComponentKind kind);
const ComponentKind* FindComponentKind(const TypeInfo& type);

template <class T>
void RegisterComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(std::is_default_constructible_v<T>, "data files create components by default");
    const TypeInfo& type = RegisterType<T>();
    ComponentKind kind;
    kind.create = []() -> Component* { return new T(); };
    if constexpr (std::is_copy_constructible_v<T>)
        kind.clone = &CloneComponentAs<T>;
    RegisterComponentKind(type, kind);
}

// Adds a component of a registered type by its type; null (and an error) for others.
Component* AddComponentOfType(GameObject& object, const TypeInfo& type);

}  // namespace engine
