#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/reflect/reflect.h"

namespace engine {

class AssetDatabase;
class Object;

// Where a value being read sits, for messages, and how to resolve references.
struct LoadContext {
    std::string file;
    std::string object;     // path of the object in the file ("Car/Body")
    std::string component;  // type name of the component, or empty
    std::string field;      // dotted field path ("_gears.2.ratio")
    AssetDatabase* assets = nullptr;
    // Resolves {"ref": "Car/Body", "component": "Type"} against the file's objects; may be null.
    std::function<Object*(const nlohmann::json& reference, const TypeInfo& target)> resolve;
    int errors = 0;

    // Logs "<file>: object '<o>', component '<c>', field '<f>': <problem>" (parts that are empty
    // are left out) and counts it.
    void Error(std::string_view problem);
};

// Reads a JSON value into a value of the given type. On a bad value it logs through the context
// and leaves the destination as it was (a bad element or field of a larger value is skipped, the
// rest is read). Returns false when anything was skipped.
bool ReadValue(const nlohmann::json& json, const TypeInfo& type, void* destination,
               LoadContext& context);

// Writes a value as JSON, in the form ReadValue reads. References and assets are written by
// name where they have one.
bool WriteValue(const TypeInfo& type, const void* source, nlohmann::json& out);

// Readers and writers for types the generic walk does not cover (vectors, colours, curves...).
using ValueReader = bool (*)(const nlohmann::json& json, void* destination, LoadContext& context);
using ValueWriter = void (*)(const void* source, nlohmann::json& out);
void RegisterValueIo(const TypeInfo& type, ValueReader reader, ValueWriter writer);

// Reads the fields of one object of a registered class from a JSON object of field values.
bool ReadFields(const nlohmann::json& fields, const TypeInfo& type, void* instance,
                LoadContext& context);

}  // namespace engine
