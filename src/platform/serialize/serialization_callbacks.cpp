/*
 * Keeps the serialization hooks of types in one process-wide table behind a mutex, looked up by
 * the address of the TypeInfo when values are read or written.
 */
#include "platform/serialize/serialization_callbacks.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct CallbackTable {
    std::mutex mutex;
    std::unordered_map<const TypeInfo*, SerializationCallbacks> entries;
};

CallbackTable& Table() {
    static CallbackTable table;
    return table;
}

}  // namespace

void RegisterSerializationCallbacks(const TypeInfo& type, SerializationCallbacks callbacks) {
    CallbackTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Registering a type again overwrites its entry in place, so pointers handed out earlier see
    // the new hooks.
    table.entries[&type] = callbacks;
}

const SerializationCallbacks* FindSerializationCallbacks(const TypeInfo& type) {
    CallbackTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.entries.find(&type);
    // Entries are never removed, and unordered_map keeps element addresses on rehash.
    return it == table.entries.end() ? nullptr : &it->second;
}

}  // namespace engine
