/*
 * Implements the queries on type descriptions and the Access functions that build them. During
 * registration the Access functions record a type's names, base and own members; Access::Complete
 * then derives missing names and flattens inherited members into one list. Member lookups by name
 * walk the base chain instead, starting at the most derived type. Work on live objects goes
 * through stored function pointers, and where the pointer is absent the call does nothing,
 * returning null, zero or false if it returns a value.
 */
#include <cmath>

#include "platform/core/format.h"
#include "platform/reflect/reflect.h"

namespace engine {

namespace {

// GCC writes the first spelling and Clang the second; both arrive whole because the caller tracks
// brackets.
bool IsAnonymousNamespace(std::string_view part) {
    return part == "{anonymous}" || part == "(anonymous namespace)";
}

// Splits "game::ui::Hud<int>" into the namespace "game.ui" and the name "Hud<int>", ignoring
// "::" inside template arguments and anonymous namespaces.
void SplitCppName(std::string_view cpp, std::string& ns, std::string& name) {
    ns.clear();
    // Only a "::" at depth 0 separates parts. For "game::(anonymous namespace)::Car<a::B>" the
    // namespace is "game" and the name "Car<a::B>".
    int depth = 0;
    std::size_t part_start = 0;
    for (std::size_t i = 0; i < cpp.size(); ++i) {
        const char c = cpp[i];
        if (c == '<' || c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == '>' || c == ')' || c == '}' || c == ']') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < cpp.size() && cpp[i + 1] == ':') {
            const std::string_view part = cpp.substr(part_start, i - part_start);
            if (!IsAnonymousNamespace(part)) {
                if (!ns.empty())
                    ns += '.';
                ns += part;
            }
            part_start = i + 2;
            ++i;
        }
    }
    name = std::string(cpp.substr(part_start));
}

}  // namespace

const char* TypeKindName(TypeKind kind) {
    switch (kind) {
        case TypeKind::Void:
            return "Void";
        case TypeKind::Bool:
            return "Bool";
        case TypeKind::Int:
            return "Int";
        case TypeKind::Float:
            return "Float";
        case TypeKind::String:
            return "String";
        case TypeKind::Enum:
            return "Enum";
        case TypeKind::Class:
            return "Class";
        case TypeKind::Array:
            return "Array";
        case TypeKind::Pointer:
            return "Pointer";
        case TypeKind::Other:
            return "Other";
    }
    return "Other";
}

// Null when the reference is empty or its type does not derive from base. Otherwise the result may
// differ from object, since each upcast can adjust the pointer.
void* InstanceRef::As(const TypeInfo& base) const {
    return type && object ? type->UpcastTo(object, base) : nullptr;
}

bool MemberInfo::HasMarker(const TypeInfo& marker) const {
    for (const TypeInfo* m : markers_) {
        if (m == &marker)
            return true;
    }
    return false;
}

// The getter works on untyped pointers, so instance and out must point to the types it was
// registered for; only null is checked here. False means the getter did not run.
bool PropertyInfo::Get(const void* instance, void* out) const {
    if (!get_ || !instance || !out)
        return false;
    get_(getter_, instance, out);
    return true;
}

bool PropertyInfo::Set(void* instance, const void* in) const {
    if (!set_ || !instance || !in)
        return false;
    set_(setter_, instance, in);
    return true;
}

// Argument pointers are all checked before the call, so a null one has no side effects. args may
// be null for a method without parameters. A null result is not rejected here but passed on to
// invoke_.
bool MethodInfo::Invoke(void* instance, void* const* args, void* result) const {
    if (!instance || !invoke_)
        return false;
    if (!parameters_.empty()) {
        if (!args)
            return false;
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            if (!args[i])
                return false;
        }
    }
    return invoke_(target_, instance, args, result);
}

// A type counts as its own base. Types are compared by address, so this relies on one TypeInfo per
// type.
bool TypeInfo::IsA(const TypeInfo& base) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        if (t == &base)
            return true;
    }
    return false;
}

void* TypeInfo::UpcastTo(void* instance, const TypeInfo& base) const {
    if (!instance)
        return nullptr;
    // The test comes before the step, so asking for the type itself returns the pointer unchanged.
    // Going from Car through Vehicle to Object takes two upcasts, each applied to the previous
    // result.
    for (const TypeInfo* t = this; t; t = t->base_) {
        if (t == &base)
            return instance;
        if (!t->upcast_)
            return nullptr;
        instance = t->upcast_(instance);
    }
    return nullptr;
}

// Starts at the most derived type, so a field there hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const FieldInfo& f : t->own_fields_) {
            if (f.Name() == name)
                return &f;
        }
    }
    return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const PropertyInfo& p : t->own_properties_) {
            if (p.Name() == name)
                return &p;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const MethodInfo& m : t->own_methods_) {
            if (m.Name() == name)
                return &m;
        }
    }
    return nullptr;
}

bool TypeInfo::HasMarker(const TypeInfo& marker) const {
    for (const TypeInfo* m : markers_) {
        if (m == &marker)
            return true;
    }
    return false;
}

// The three array functions give 0, false or null for a type without the matching callback. Any
// range check on index or size is left to the callback.
std::size_t TypeInfo::ArraySize(const void* array) const {
    return array_size_ && array ? array_size_(array) : 0;
}

bool TypeInfo::ArrayResize(void* array, std::size_t size) const {
    return array_resize_ && array ? array_resize_(array, size) : false;
}

void* TypeInfo::ArrayElement(void* array, std::size_t index) const {
    return array_element_ && array ? array_element_(array, index) : nullptr;
}

std::optional<std::int64_t> TypeInfo::EnumValueOf(std::string_view name) const {
    for (const EnumValue& v : enum_values_) {
        if (v.name == name)
            return v.value;
    }
    return std::nullopt;
}

// Values may repeat, since AddEnumValue checks only names; the entry registered first gives the
// name. The view points into enum_values_.
std::optional<std::string_view> TypeInfo::EnumNameOf(std::int64_t value) const {
    for (const EnumValue& v : enum_values_) {
        if (v.value == value)
            return std::string_view(v.name);
    }
    return std::nullopt;
}

bool TypeInfo::ReadInteger(const void* value, std::int64_t& out) const {
    return read_int_ && value ? read_int_(value, out) : false;
}

bool TypeInfo::WriteInteger(void* value, std::int64_t number) const {
    return write_int_ && value ? write_int_(value, number) : false;
}

bool TypeInfo::ReadFloat(const void* value, double& out) const {
    return read_float_ && value ? read_float_(value, out) : false;
}

bool TypeInfo::WriteFloat(void* value, double number) const {
    return write_float_ && value ? write_float_(value, number) : false;
}

void TypeInfo::Destroy(void* instance) const {
    if (instance && destroy_)
        destroy_(instance);
}

namespace reflect {

// Takes the text after "[with T = " or "[T = " and drops the closing bracket: "F() [T =
// game::Car]" with parameter "T" gives "game::Car". Any other shape returns the whole signature
// unchanged.
std::string_view NameFromSignature(std::string_view signature, std::string_view parameter) {
    // GCC writes "... [with T = game::Car]", Clang "... [T = game::Car]".
    std::size_t at = signature.find('[');
    if (at == std::string_view::npos)
        return signature;
    std::string_view rest = signature.substr(at + 1);
    if (rest.starts_with("with "))
        rest.remove_prefix(5);
    if (!rest.starts_with(parameter))
        return signature;
    rest.remove_prefix(parameter.size());
    if (!rest.starts_with(" = "))
        return signature;
    rest.remove_prefix(3);
    if (rest.ends_with(']'))
        rest.remove_suffix(1);
    return rest;
}

// Infinities and NaN pass because a narrower float type can hold them; only a finite magnitude
// above max would overflow. With max 100, -100 fits and 100.5 does not.
bool FloatFits(double number, double max) {
    return !std::isfinite(number) || std::fabs(number) <= max;
}

// A dot is refused because it separates namespace from name in the full name. A rejected name
// changes nothing, so Complete derives one unless an earlier name was accepted.
void Access::SetName(TypeInfo& info, std::string_view name) {
    if (name.empty() || name.find('.') != std::string_view::npos) {
        ReportError(
            Format("Reflection: {0} cannot be named '{1}' (names are not empty and have no "
                   "'.'; use Namespace)",
                   info.cpp_name_, name));
        return;
    }
    info.name_ = std::string(name);
    info.name_given_ = true;
}

// Dots are allowed here, and an empty name leaves the full name without a prefix. The flag stops
// Complete from replacing the choice.
void Access::SetNamespace(TypeInfo& info, std::string_view name) {
    info.namespace_ = std::string(name);
    info.namespace_given_ = true;
}

void Access::SetBase(TypeInfo& info, const TypeInfo& base, void* (*upcast)(void*)) {
    if (info.base_) {
        ReportError(
            Format("Reflection: {0} registers a second base ({1}); only single "
                   "inheritance is described, keeping {2}",
                   info.cpp_name_, base.cpp_name_, info.base_->cpp_name_));
        return;
    }
    info.base_ = &base;
    info.upcast_ = upcast;
}

namespace {

// Looks only at the list it is given, the type's own members, so a derived type may reuse a base's
// member name.
template <class M>
bool NameTaken(const std::vector<M>& members, std::string_view name) {
    for (const M& m : members) {
        if (m.Name() == name)
            return true;
    }
    return false;
}

}  // namespace

FieldInfo* Access::AddField(TypeInfo& info, std::string_view name, const TypeInfo& type,
                            const StoredCallable& access, FieldInfo::AddressFn address) {
    if (NameTaken(info.own_fields_, name)) {
        ReportError(Format("Reflection: {0} registers field '{1}' twice; keeping the first",
                           info.cpp_name_, name));
        return nullptr;
    }
    // The vector may reallocate on the next AddField, so the returned pointer is for immediate
    // use, not for keeping.
    FieldInfo& f = info.own_fields_.emplace_back(FieldInfo());
    f.name_ = std::string(name);
    f.declaring_ = &info;
    f.type_ = &type;
    f.access_ = access;
    f.address_ = address;
    return &f;
}

PropertyInfo* Access::AddProperty(TypeInfo& info, std::string_view name, const TypeInfo& type,
                                  const StoredCallable& getter, PropertyInfo::GetFn get,
                                  const StoredCallable& setter, PropertyInfo::SetFn set) {
    if (NameTaken(info.own_properties_, name)) {
        ReportError(Format("Reflection: {0} registers property '{1}' twice; keeping the first",
                           info.cpp_name_, name));
        return nullptr;
    }
    PropertyInfo& p = info.own_properties_.emplace_back(PropertyInfo());
    p.name_ = std::string(name);
    p.declaring_ = &info;
    p.type_ = &type;
    p.getter_ = getter;
    p.get_ = get;
    p.setter_ = setter;
    p.set_ = set;
    return &p;
}

MethodInfo* Access::AddMethod(TypeInfo& info, std::string_view name, const TypeInfo& return_type,
                              Passing return_passing, bool is_const,
                              std::vector<ParameterInfo> parameters, const StoredCallable& target,
                              MethodInfo::InvokeFn invoke, MethodInfo::CallFn call) {
    // Names are not checked for duplicates, so overloads can share one; FindMethod returns the one
    // added first.
    MethodInfo& m = info.own_methods_.emplace_back(MethodInfo());
    m.name_ = std::string(name);
    m.declaring_ = &info;
    m.return_type_ = &return_type;
    m.return_passing_ = return_passing;
    m.is_const_ = is_const;
    m.parameters_ = std::move(parameters);
    m.target_ = target;
    m.invoke_ = invoke;
    m.call_ = call;
    return &m;
}

void Access::AddMarker(std::vector<const TypeInfo*>& markers, const TypeInfo& marker) {
    for (const TypeInfo* m : markers) {
        if (m == &marker)
            return;
    }
    markers.push_back(&marker);
}

void Access::SetTemplate(TypeInfo& info, const TemplateId& id,
                         std::vector<const TypeInfo*> arguments) {
    // Only the address is kept, so id must outlive the type description.
    info.template_ = &id;
    info.template_args_ = std::move(arguments);
}

void Access::AddEnumValue(TypeInfo& info, std::string_view name, std::int64_t value) {
    for (const EnumValue& v : info.enum_values_) {
        if (v.name == name) {
            ReportError(
                Format("Reflection: enum {0} registers the name '{1}' twice; keeping "
                       "the first",
                       info.cpp_name_, name));
            return;
        }
    }
    info.enum_values_.push_back(EnumValue{std::string(name), value});
}

void Access::SetFactory(TypeInfo& info, const StoredCallable& factory,
                        void* (*create)(const StoredCallable&)) {
    info.factory_ = factory;
    info.create_ = create;
}

// Can be called more than once per type: by the batch loop, and by each type that needs this one's
// name or members first. The flag is set before recursing, so repeats and reference cycles end at
// once.
void Access::Complete(TypeInfo& info) {
    if (info.finalized_)
        return;
    info.finalized_ = true;
    if (info.base_)
        Complete(const_cast<TypeInfo&>(*info.base_));
    // Array and pointer names are built from the element's full name, so the element has to be
    // complete first.
    const bool composed = info.kind_ == TypeKind::Array || info.kind_ == TypeKind::Pointer;
    if (composed && info.element_)
        Complete(const_cast<TypeInfo&>(*info.element_));

    if (info.kind_ == TypeKind::Array) {
        // The element's name already carries its namespace, so none is added: "game.Car" gives
        // "vector<game.Car>" here and "const game.Car*" or "game.Car*" below.
        info.name_ = "vector<" + std::string(info.element_->FullName()) + ">";
        info.namespace_.clear();
    } else if (info.kind_ == TypeKind::Pointer) {
        info.name_ = std::string(info.pointee_const_ ? "const " : "") +
                     std::string(info.element_->FullName()) + "*";
        info.namespace_.clear();
    } else if (!info.name_given_) {
        // Only class and enum names are split. If a name was given, this whole branch is skipped
        // and no namespace is derived from the C++ name.
        if (info.kind_ == TypeKind::Class || info.kind_ == TypeKind::Enum) {
            std::string derived_namespace;
            SplitCppName(info.cpp_name_, derived_namespace, info.name_);
            if (!info.namespace_given_)
                info.namespace_ = std::move(derived_namespace);
        } else {
            info.name_ = std::string(info.cpp_name_);
        }
    }
    info.full_name_ = info.namespace_.empty() ? info.name_ : info.namespace_ + "." + info.name_;

    // Base members come first and include those the base inherited, which is why the base was
    // completed above. The lists hold addresses of own members, so nothing may be added to
    // own_fields_ or own_properties_ after this.
    if (info.base_) {
        info.fields_ = info.base_->fields_;
        info.properties_ = info.base_->properties_;
        info.methods_ = info.base_->methods_;
    }
    for (const FieldInfo& f : info.own_fields_)
        info.fields_.push_back(&f);
    for (const PropertyInfo& p : info.own_properties_)
        info.properties_.push_back(&p);
    for (const MethodInfo& m : info.own_methods_)
        info.methods_.push_back(&m);
}

}  // namespace reflect
}  // namespace engine
