/*
 * Keeps one process-wide, mutex-guarded table from a reflected type to the functions that create
 * and clone it, so that a component known only by its type can be added to an object.
 */
#include "platform/serialize/component_registry.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const TypeInfo*, ComponentKind> kinds;
};

Registry& Kinds() {
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterComponentKind(const TypeInfo& type, ComponentKind kind) {
    std::lock_guard lock(Kinds().mutex);
    Kinds().kinds[&type] = kind;
}

const ComponentKind* FindComponentKind(const TypeInfo& type) {
    std::lock_guard lock(Kinds().mutex);
    auto it = Kinds().kinds.find(&type);
    // The pointer stays good after the lock is released: unordered_map does not move its elements
    // when it grows, and nothing here erases one.
    return it == Kinds().kinds.end() ? nullptr : &it->second;
}

Component* AddComponentOfType(GameObject& object, const TypeInfo& type) {
    const ComponentKind* kind = FindComponentKind(type);
    if (!kind || !kind->create) {
        Log::Error("{0} is not a registered component type", type.FullName());
        return nullptr;
    }
    return &object.AddComponent(std::unique_ptr<Component>(kind->create()), type, kind->clone);
}

}  // namespace engine
