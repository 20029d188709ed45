#pragma once

// Type look-up by name over the engine's registry of types, with readable type names. The
// registry stands for the loaded modules: it is one module, and its types are listed in
// registration order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class TypeInfo;
}

namespace com::kestrune::utils {

struct TypeNameAndNamespace {
    TypeNameAndNamespace(std::string name, std::optional<std::string> nameSpace,
                         std::string fullName);
    // Split at the last ".": the name after it, the namespace before it (none without a ".").
    explicit TypeNameAndNamespace(std::string_view fullName);

    std::string name;
    std::optional<std::string> nameSpace;
    std::string fullName;

    const std::string& ToString() const { return fullName; }
};

struct Reflection {
    // The loaded modules: the game's registry of types is the one module.
    static const std::vector<std::string>& GetAllAssemblies();
    // Registered class-template instances that are `type` or derive from it, in registration order.
    static std::vector<const engine::TypeInfo*> GetAllSubTypesOfType(const engine::TypeInfo* type);
    // The first registered type named `className` (ordinal), in `nameSpace` unless that is blank.
    static const engine::TypeInfo* GetType(std::string_view className, std::string_view nameSpace);
    static const engine::TypeInfo* GetType(std::string_view fullName);
    // Cached per type; none (with an error) for no type.
    static const TypeNameAndNamespace* GetTypeNameAndNamespace(const engine::TypeInfo* type);
};

struct ReflectionExtensions {
    // "NULL" for no type; a template instance as its template's name and its arguments' display
    // names in angle brackets ("vector<Int32>"); otherwise the type's name.
    static std::string NiceDisplayName(const engine::TypeInfo* type);
};

}  // namespace com::kestrune::utils
