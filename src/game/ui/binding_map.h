#pragma once

// UIBindingMap: the matchmaker between binding components and contexts. Given a context and an
// array of binding components, it finds, for every component, a member of the context (or of a
// context reachable from it through its properties) whose name equals one of the component's
// binding paths, and asks the component to bind itself to that member.
//
// Names, case-insensitively:
//   method path  "SettingsPressed"       -> context method SettingsPressed
//   property or list path "CurrentCoin"  -> holder field _CurrentCoin
//   "MainMenu.CurrentCoin"               -> _CurrentCoin of the context behind property MainMenu
// Type descriptions come from reflection and are scanned once per type, then cached.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/callback.h"
#include "game/ui/context.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UIBaseBinding;

// Markers on members of binding component types (they carry no data).
// A property that can receive values from, or give values to, a holder of its value type.
struct UIBindablePropertyAttribute {
    static void Reflect(engine::TypeBuilder<UIBindablePropertyAttribute>& t) {
        t.Name("UIBindablePropertyAttribute").Namespace("com.kestrune.ui");
    }
};
// A method the component calls when the user acts, bound to a context method with the same
// parameter types.
struct UIBindableMethodAttribute {
    static void Reflect(engine::TypeBuilder<UIBindableMethodAttribute>& t) {
        t.Name("UIBindableMethodAttribute").Namespace("com.kestrune.ui");
    }
};
// The one method of a list binding taking (int, IContext*) that receives list change codes.
struct UIBindableListAttribute {
    static void Reflect(engine::TypeBuilder<UIBindableListAttribute>& t) {
        t.Name("UIBindableListAttribute").Namespace("com.kestrune.ui");
    }
};

// The direction of a holder field: Get (UI to context), Set (context to UI), or both.
enum class FieldSetterType : std::uint8_t { Get = 1, Set = 2 };
constexpr FieldSetterType operator|(FieldSetterType a, FieldSetterType b) {
    return static_cast<FieldSetterType>(static_cast<std::uint8_t>(a) |
                                        static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(FieldSetterType value, FieldSetterType flag) {
    return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(flag)) != 0;
}

// Records of the scan of a context type or binding component type. They point into the
// reflection descriptions, which live for the whole program.
struct MethodContextInfo {
    const engine::MethodInfo* method = nullptr;
    std::string_view name;
    std::span<const engine::ParameterInfo> parameters;
};

struct PropertyContextInfo {
    const engine::PropertyInfo* propertyInfo = nullptr;
    const engine::TypeInfo* propertyType = nullptr;
    std::string_view name;
    // The value the holder passes: the write operation's parameter, else the read's result.
    const engine::TypeInfo* parameter = nullptr;
    // The value is a pointer to a context.
    bool isSubContext = false;
    // The value is an array (std::vector) of pointers to contexts.
    bool isSubContextArray = false;
};

struct FieldContextInfo {
    std::string_view name;  // leading underscore included
    FieldSetterType propertyType = FieldSetterType::Set;
    const engine::FieldInfo* fieldInfo = nullptr;
    // The holder type's Value (or List) property.
    PropertyContextInfo propertyContext;
};

struct BindableMethodInfo {
    const engine::MethodInfo* method = nullptr;
    std::span<const engine::ParameterInfo> parameters;
    // The callback type made from the parameter types and the return type.
    CallbackShape resolvedDelegateType;
};

// The reusable name buffer of the matcher: 150 characters and a fill count. Operations return
// the buffer so that calls chain. What does not fit is not written: the buffer then reports
// Overflowed() until the next Reset().
class CachedString {
public:
    static constexpr int kCapacity = 150;

    CachedString& Reset() {
        _currentIndex = 0;
        overflowed_ = false;
        return *this;
    }
    CachedString& CopyInto(std::string_view text) { return Append(text); }
    CachedString& Append(std::string_view text);
    CachedString& Append(char c);
    char operator[](int index) const { return _cache[index]; }
    int Length() const { return _currentIndex; }
    bool Overflowed() const { return overflowed_; }
    std::string_view View() const { return std::string_view(_cache, _currentIndex); }

private:
    char _cache[kCapacity] = {};
    int _currentIndex = 0;
    bool overflowed_ = false;
};

// Diagnostic hooks around a GrabBindings call; they do nothing.
class UnboundComponentCollection {
public:
    void Initialise(std::span<UIBaseBinding* const> /*components*/) {}
    void MarkAsBound(UIBaseBinding* /*component*/) {}
    void LogUnbound() {}
    void Clear() {}
};

// The three scans of a context type.
struct ContextTypeInfo {
    const std::vector<MethodContextInfo>& methods;
    const std::vector<PropertyContextInfo>& properties;
    const std::vector<FieldContextInfo>& fields;
};

class UIBindingMap {
public:
    // Initial capacity of every cache, in types.
    static constexpr std::size_t CAPACITY = 400;
    // Binding component types derived from the type of this full name have a bindable list
    // method (the list bindings' common base).
    static constexpr std::string_view kListBindingBaseName =
        "com.kestrune.ui.AbstractUIBindingList";

    UIBindingMap() = delete;

    // Binds what can be bound of `comps` to `context` and the contexts reachable from it. Every
    // component records its own binding; a component passed again forgets its previous method
    // binding first.
    static void GrabBindings(IContext* context, std::span<UIBaseBinding* const> comps);

    // Scans of a context type (methods, properties, holder fields), cached.
    static ContextTypeInfo GetInfo(const engine::TypeInfo& type);
    // Scans of a binding component type, cached.
    static const std::vector<BindableMethodInfo>& GetBindableMethods(const engine::TypeInfo& type);
    static const std::vector<PropertyContextInfo>& GetBindableProperties(
        const engine::TypeInfo& type);
    // The marked list method of a list binding type; null for other types.
    static const MethodContextInfo* GetBindableList(const engine::TypeInfo& type);

    // Matching steps. `name` is a built name ("SettingsPressed|" or "_CurrentCoin|").
    static bool TryBindMethods(const std::vector<MethodContextInfo>& methods,
                               const CachedString& name, IContext* context, UIBaseBinding& comp);
    static bool TryGetField(const std::vector<FieldContextInfo>& fields, const CachedString& name,
                            const FieldContextInfo*& found);
    static bool TryGetProperty(const std::vector<PropertyContextInfo>& properties,
                               const CachedString& name, const PropertyContextInfo*& found);
    // The member name equals the built name up to its closing "|", ignoring ASCII case.
    static bool AreEqual(std::string_view sourceName, const CachedString& name);

    // Builds into `buffer` the name a path looks for: "_" + path + "|" for a property or list
    // path, path + "|" for a method path, with every occurrence of `baseName` removed from the
    // path first. False (nothing matches) when the name does not fit the buffer.
    static bool BuildName(CachedString& buffer, std::string_view path, std::string_view baseName,
                          bool isMethod);

    // A PropertyContextInfo describing `property`.
    static PropertyContextInfo DescribeProperty(const engine::PropertyInfo& property);

private:
    // One level of the walk: offers the unmarked components to `context`, then walks its
    // sub-contexts depth first. `marks` holds one set of flags per component; `walkStart` is
    // where this call's path of contexts begins in the shared path (calls nest when binding a
    // list replays its items).
    static void GrabBindingsRecursive(std::string_view baseName, IContext* context,
                                      std::span<UIBaseBinding* const> comps,
                                      std::span<std::uint8_t> marks, std::size_t walkStart);
};

}  // namespace com::kestrune::ui
