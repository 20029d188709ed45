/*
 * Finds registered types by name or base and turns them into readable names. The look-ups scan the
 * registry from the front on each call and log an error when they fail; name records are built
 * once per type and kept in a shared map. Display names of plain types come from those records,
 * while template instances are spelled out recursively from their arguments.
 */
#include "game/utils/reflection.h"

#include <cctype>
#include <memory>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::utils {

namespace {

// Filled on demand, from the main thread; records live as long as the program.
std::unordered_map<const engine::TypeInfo*, std::unique_ptr<TypeNameAndNamespace>>&
TypesAndNamespaces() {
    static std::unordered_map<const engine::TypeInfo*, std::unique_ptr<TypeNameAndNamespace>> map;
    return map;
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Removes each match from left to right. The search resumes at the erased spot, so a match formed
// across the join is kept: taking "ab" out of "aabb" leaves "ab". An empty `what` has to return
// early, since it would be found again forever.
std::string RemoveAll(std::string text, const std::string& what) {
    if (what.empty())
        return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

std::string_view TemplateShortName(std::string_view name) {
    // rfind gives the first of the two colons, hence the + 2: "std::vector" becomes "vector".
    const std::size_t colons = name.rfind("::");
    return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

}  // namespace

TypeNameAndNamespace::TypeNameAndNamespace(std::string name_, std::optional<std::string> ns,
                                           std::string full)
    : name(std::move(name_)), nameSpace(std::move(ns)), fullName(std::move(full)) {}

// "a.b.C" gives the name "C" and the namespace "a.b". A leading dot, as in ".C", gives an empty
// namespace, which is not the same as none.
TypeNameAndNamespace::TypeNameAndNamespace(std::string_view full) : fullName(full) {
    const std::size_t dot = full.rfind('.');
    if (dot == std::string_view::npos) {
        name = std::string(full);
    } else {
        name = std::string(full.substr(dot + 1));
        nameSpace = std::string(full.substr(0, dot));
    }
}

const std::vector<std::string>& Reflection::GetAllAssemblies() {
    static const std::vector<std::string> modules = {"drift"};
    return modules;
}

std::vector<const engine::TypeInfo*> Reflection::GetAllSubTypesOfType(
    const engine::TypeInfo* type) {
    std::vector<const engine::TypeInfo*> found;
    if (!type) {
        engine::Log::Error("Exception! ReflectionUtility:GetAllSubtypesOfType - {0}",
                           "no type was given");
        return found;
    }
    for (const engine::TypeInfo* t : engine::RegisteredTypes()) {
        // The template test drops plain classes even when they derive from `type`.
        if (t->Template() && t->IsA(*type))
            found.push_back(t);
    }
    return found;
}

const engine::TypeInfo* Reflection::GetType(std::string_view className,
                                            std::string_view nameSpace) {
    // Empty or all-white-space text matches any namespace, so this overload cannot ask for a type
    // that has no namespace; the full-name overload can.
    const bool any_namespace = IsBlank(nameSpace);
    for (const engine::TypeInfo* t : engine::RegisteredTypes()) {
        if (t->Name() == className && (any_namespace || t->Namespace() == nameSpace))
            return t;
    }
    engine::Log::Error("Exception! ReflectionUtility:GetType - {0}",
                       "no registered type is named '" + std::string(className) +
                           (any_namespace ? "'" : "' in '" + std::string(nameSpace) + "'"));
    return nullptr;
}

const engine::TypeInfo* Reflection::GetType(std::string_view fullName) {
    for (const engine::TypeInfo* t : engine::RegisteredTypes()) {
        if (t->FullName() == fullName)
            return t;
    }
    engine::Log::Error("Exception! ReflectionUtility:GetType - {0}",
                       "no registered type has the full name '" + std::string(fullName) + "'");
    return nullptr;
}

const TypeNameAndNamespace* Reflection::GetTypeNameAndNamespace(const engine::TypeInfo* type) {
    if (!type) {
        engine::Log::Error("Exception! ReflectionUtility:GetTypeNameAndNamespace - {0}",
                           "no type was given");
        return nullptr;
    }
    auto& map = TypesAndNamespaces();
    // Callers share the cached record, so repeated requests for one type return the same pointer.
    if (auto it = map.find(type); it != map.end())
        return it->second.get();
    const std::string text(type->FullName());
    std::unique_ptr<TypeNameAndNamespace> record;
    if (type->Namespace().empty()) {
        record = std::make_unique<TypeNameAndNamespace>(text, std::nullopt, text);
    } else {
        const std::string ns(type->Namespace());
        // Each occurrence of the namespace goes, not just the leading one: with namespace "a", a
        // full name of "a.List<a.Item>" would shorten to "List<Item>".
        record = std::make_unique<TypeNameAndNamespace>(RemoveAll(text, ns + "."), ns, text);
    }
    // The map owns the record on the heap and nothing erases it, so the returned pointer stays
    // valid while the map grows.
    return map.emplace(type, std::move(record)).first->second.get();
}

std::string ReflectionExtensions::NiceDisplayName(const engine::TypeInfo* type) {
    if (!type)
        return "NULL";
    if (!type->Template()) {
        // This can add to the shared map, so asking for a display name falls under the same
        // main-thread rule as the records.
        const TypeNameAndNamespace* record = Reflection::GetTypeNameAndNamespace(type);
        return record ? record->name : std::string(type->Name());
    }
    std::string out(TemplateShortName(type->Template()->Name()));
    out += '<';
    for (std::size_t i = 0; i < type->TemplateArgumentCount(); ++i) {
        if (i > 0)
            out += ", ";
        // Nested instances unfold here, as in "vector<vector<Int32>>"; a null argument shows as
        // "NULL" inside the brackets.
        out += NiceDisplayName(type->TemplateArgument(i));
    }
    out += '>';
    return out;
}

}  // namespace com::kestrune::utils
