/*
 * Moves values between JSON and memory described by TypeInfo. ReadValue and WriteValue first try a
 * function registered for the exact type, then the handle and asset reference templates, then the
 * type's kind, and recurse through lists and classes. Reading passes one LoadContext along, which
 * supplies assets and object lookup, tracks the field path and counts errors. A bad element or
 * field is logged and its siblings are still handled, so a false result can leave the destination
 * partly filled.
 */
#include "platform/serialize/value_io.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/serialize/asset_database.h"
#include "platform/serialize/asset_ref.h"
#include "platform/serialize/data_json.h"
#include "platform/serialize/field_limits.h"
#include "platform/serialize/math_io.h"
#include "platform/serialize/serialization_callbacks.h"

namespace engine {

using nlohmann::json;

namespace {

// Either function may be null: the side that needs it then falls through to the rules for the
// type's kind.
struct IoEntry {
    ValueReader reader = nullptr;
    ValueWriter writer = nullptr;
};

struct IoTable {
    std::mutex mutex;
    std::unordered_map<const TypeInfo*, IoEntry> entries;
};

// Both statics are initialized once, even when threads race here, so the maths types go in without
// the mutex: no caller gets the table before the filling is done. Later registrations can replace
// these entries.
IoTable& Table() {
    static IoTable table;
    static const bool filled = [] {
        for (const MathValueIo& io : MathValueIoList())
            table.entries[io.type] = {io.reader, io.writer};
        return true;
    }();
    (void)filled;
    return table;
}

// The pointer is used after the lock is released. That works because entries are not erased and
// unordered_map keeps element addresses on rehash.
const IoEntry* FindIo(const TypeInfo& type) {
    IoTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.entries.find(&type);
    return it == table.entries.end() ? nullptr : &it->second;
}

std::string Describe(const json& j) {
    return DescribeValue(j);
}

// A whole number of a data file as a 64-bit integer. Numbers beyond it (18446744073709551615,
// 1e300) are refused rather than wrapped or converted, which would be undefined for a float.
enum class Whole { Ok, NotWhole, OutOfRange };
Whole ReadWhole(const json& j, std::int64_t& out) {
    // This test must come first: is_number_integer is also true for unsigned values, and reading
    // one above the signed maximum as int64 would wrap it to a negative number.
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Whole::OutOfRange;
        out = static_cast<std::int64_t>(u);
        return Whole::Ok;
    }
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        return Whole::Ok;
    }
    if (!j.is_number_float())
        return Whole::NotWhole;
    const double d = j.get<double>();
    // 3.0 counts as whole and gives 3, while 3.5 is refused rather than rounded.
    if (d != std::trunc(d))
        return Whole::NotWhole;
    // 2^63 is exact as a double; every whole double below it in size converts exactly.
    constexpr double kLimit = 9223372036854775808.0;
    // The range is half open: -2^63 fits in an int64, 2^63 does not.
    if (!(d >= -kLimit && d < kLimit))
        return Whole::OutOfRange;
    out = static_cast<std::int64_t>(d);
    return Whole::Ok;
}

// Appends a part to the field path for nested messages, and restores it afterwards.
class FieldScope {
public:
    // With the path at "wheels", the part "2" makes it "wheels.2". Only the old length is saved,
    // so scopes must end in the reverse order of their start, as local variables do.
    FieldScope(LoadContext& context, std::string_view part)
        : context_(context), saved_(context.field.size()) {
        if (!context_.field.empty())
            context_.field.push_back('.');
        context_.field.append(part);
    }
    ~FieldScope() { context_.field.resize(saved_); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& context_;
    std::size_t saved_;
};

// Takes a number, one name, or several names joined by '|'. The value is built up in a local and
// stored last, so an unknown name leaves the destination untouched.
bool ReadEnum(const json& j, const TypeInfo& type, void* destination, LoadContext& context) {
    std::int64_t value = 0;
    if (j.is_number()) {
        if (ReadWhole(j, value) != Whole::Ok) {
            context.Error(Describe(j) + " is not a value of " + std::string(type.Name()));
            return false;
        }
    } else if (j.is_string()) {
        // Flag sets may be written "Rock|Tree".
        const std::string text = j.get<std::string>();
        std::size_t start = 0;
        // "Rock|Tree" gives "Rock" with the bar at 4, then "Tree" from 5, where no bar is left and
        // the loop ends. Using <= means that empty text, or text ending in a bar, is looked up as
        // an empty name instead of being passed over. Spaces are not trimmed, so "Rock | Tree"
        // looks up "Rock ".
        while (start <= text.size()) {
            const std::size_t bar = text.find('|', start);
            const std::string name =
                text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            auto found = type.EnumValueOf(name);
            if (!found) {
                context.Error("'" + name + "' is not a value of " + std::string(type.Name()));
                return false;
            }
            // Values combine bit by bit: names worth 1 and 4 give 5, and repeating a name changes
            // nothing.
            value |= *found;
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
    } else {
        context.Error("expected a name of " + std::string(type.Name()) + ", got " + Describe(j));
        return false;
    }
    // A number is not compared with the named values here; WriteInteger alone decides whether it
    // is accepted.
    if (!type.WriteInteger(destination, value)) {
        context.Error("value " + std::to_string(value) + " does not fit " +
                      std::string(type.Name()));
        return false;
    }
    return true;
}

bool ReadArray(const json& j, const TypeInfo& type, void* destination, LoadContext& context) {
    if (!j.is_array()) {
        context.Error("expected a list, got " + Describe(j));
        return false;
    }
    const TypeInfo& element = *type.ElementType();
    // The size is settled before the loop, because the element addresses taken there could be
    // invalidated by a later resize.
    if (!type.ArrayResize(destination, j.size())) {
        context.Error("cannot hold " + std::to_string(j.size()) + " elements");
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        FieldScope scope(context, std::to_string(i));
        // ReadValue stands before && so that it runs even after an earlier failure; the other way
        // round, the first bad element would stop the rest from being read and reported.
        ok = ReadValue(j[i], element, type.ArrayElement(destination, i), context) && ok;
    }
    return ok;
}

// Null clears the handle, "template" points it into a loaded template, and "ref" goes to the
// context's resolver. On a failure the handle keeps its old target.
bool ReadHandle(const json& j, const TypeInfo& type, void* destination, LoadContext& context) {
    auto* handle = static_cast<HandleBase*>(destination);
    if (j.is_null()) {
        handle->Reset();
        return true;
    }
    // The template argument is the type the handle points at, which decides what counts as a match
    // below.
    const TypeInfo* target = type.TemplateArgument(0);
    if (!target || !j.is_object()) {
        context.Error("expected {\"ref\": path} or {\"template\": name}, got " + Describe(j));
        return false;
    }
    Object* found = nullptr;
    // When both keys are present, "template" wins and "ref" is not looked at.
    if (j.contains("template")) {
        if (!j["template"].is_string() || !context.assets) {
            context.Error("a template reference needs a template name");
            return false;
        }
        GameObject* root = context.assets->LoadTemplate(j["template"].get<std::string>());
        if (!root) {
            context.Error("template " + Describe(j["template"]) + " could not be loaded");
            return false;
        }
        if (target == &TypeOf<GameObject>()) {
            found = root;
        } else {
            // Only components on the template's root are searched, not those of its children, and
            // the first one of the wanted type is taken.
            for (const auto& c : root->Components()) {
                if (c->Type().IsA(*target)) {
                    found = c.get();
                    break;
                }
            }
        }
    } else if (j.contains("ref")) {
        if (!context.resolve) {
            context.Error("references to objects are not allowed here");
            return false;
        }
        // The whole object is passed, not just the path, so that the resolver can also read the
        // optional "component" key.
        found = context.resolve(j, *target);
    } else {
        context.Error("expected {\"ref\": path} or {\"template\": name}, got " + Describe(j));
        return false;
    }
    // Covers both a reference that leads nowhere and a template whose root has no component of the
    // wanted type.
    if (!found) {
        context.Error("no " + std::string(target->Name()) + " at " + Describe(j));
        return false;
    }
    // Assign receives a plain Object pointer, so a resolver must return an object of the target
    // type or null.
    handle->Assign(found);
    return true;
}

// Accepts a bare name or {"asset": name}; null clears the reference. A name that cannot be loaded
// leaves the old reference in place.
bool ReadAsset(const json& j, const TypeInfo& type, void* destination, LoadContext& context) {
    auto* ref = static_cast<AssetRefBase*>(destination);
    if (j.is_null()) {
        ref->AssignUntyped(nullptr, {});
        return true;
    }
    const json* name = j.is_object() && j.contains("asset") ? &j["asset"] : &j;
    const TypeInfo* target = type.TemplateArgument(0);
    if (!name->is_string() || !target) {
        context.Error("expected an asset name, got " + Describe(j));
        return false;
    }
    if (!context.assets) {
        context.Error("assets cannot be loaded here");
        return false;
    }
    auto asset = context.assets->LoadAsset(name->get<std::string>(), *target);
    if (!asset) {
        context.Error("asset " + Describe(*name) + " could not be loaded as " +
                      std::string(target->Name()));
        return false;
    }
    // The name is kept beside the asset because WriteValue writes the name back to the file.
    ref->AssignUntyped(std::move(asset), name->get<std::string>());
    return true;
}

// A property has no address to read into, so the value goes through a temporary: create it, fill
// it, hand it to the setter and destroy it.
bool ReadProperty(const json& j, const PropertyInfo& property, InstanceRef instance,
                  LoadContext& context) {
    const TypeInfo& value_type = property.ValueType();
    if (!value_type.CanCreate()) {
        context.Error("this property cannot be set from data files");
        return false;
    }
    // The temporary is owned by this function, so an early return added between here and Destroy
    // would leak it.
    void* value = value_type.Create();
    // Start from the current value so that a partial struct keeps what the file leaves out.
    if (property.CanRead())
        property.Get(instance, value);
    const bool ok = ReadValue(j, value_type, value, context);
    // The setter sees only values that were read in full; after a failure the property keeps what
    // it had.
    if (ok)
        property.Set(instance, value);
    value_type.Destroy(value);
    return ok;
}

}  // namespace

// Counts the error and logs it with the parts of the location that are known. File "cars.json",
// object "Car" and field "speed" give "cars.json: object 'Car', field 'speed': " and then the
// problem; an empty component is left out.
void LoadContext::Error(std::string_view problem) {
    ++errors;
    std::string where;
    auto add = [&where](const char* what, const std::string& name) {
        if (name.empty())
            return;
        where += where.empty() ? " " : ", ";
        where += what;
        where += " '" + name + "'";
    };
    add("object", object);
    add("component", component);
    add("field", field);
    Log::Error("{0}:{1}: {2}", file.empty() ? std::string("data") : file, where, problem);
}

// Registering a type again replaces both functions, including the built-in ones of the maths
// types; passing null for one leaves that direction to the general rules.
void RegisterValueIo(const TypeInfo& type, ValueReader reader, ValueWriter writer) {
    IoTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.entries[&type] = {reader, writer};
}

// Goes through the keys of the file, not the fields of the type, so members the file leaves out
// keep their values. The instance must really be of the given type, since field addresses are
// worked out from it.
bool ReadFields(const json& fields, const TypeInfo& type, void* instance, LoadContext& context) {
    if (!fields.is_object()) {
        context.Error("expected an object of field values, got " + Describe(fields));
        return false;
    }
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The scope ends with each pass, including the ones left by continue, so the next key
        // starts from the parent's path.
        FieldScope scope(context, it.key());
        const FieldInfo* field = type.FindField(it.key());
        const MemberInfo* member = field;
        // A field takes precedence over a property of the same name, both here and when the value
        // is stored.
        if (!member)
            member = type.FindProperty(it.key());
        if (member) {
            // Limits are stored under the type that declares the member, so asking that type makes
            // a base class's limit hold for derived types too. The check comes before reading, so
            // an overlong list is refused before ReadArray allocates room for it.
            if (auto limit = FindFieldLimit(member->DeclaringType(), it.key())) {
                if (std::string problem = CheckFieldLimit(it.value(), *limit); !problem.empty()) {
                    context.Error(problem);
                    ok = false;
                    continue;
                }
            }
        }
        if (!field) {
            // Types that keep their state behind setters expose writable properties instead.
            const PropertyInfo* property = type.FindProperty(it.key());
            // A property without a setter is reported just like an unknown name.
            if (!property || !property->CanWrite()) {
                context.Error("no such field in " + std::string(type.Name()));
                ok = false;
                continue;
            }
            ok = ReadProperty(it.value(), *property, InstanceRef{&type, instance}, context) && ok;
            continue;
        }
        void* address = field->Address(InstanceRef{&type, instance});
        ok = ReadValue(it.value(), field->Type(), address, context) && ok;
    }
    return ok;
}

bool ReadValue(const json& j, const TypeInfo& type, void* destination, LoadContext& context) {
    // The registered reader has to come first: Vec3, for example, is written as a list, which the
    // class branch below would refuse because it expects an object.
    if (const IoEntry* io = FindIo(type); io && io->reader) {
        return io->reader(j, destination, context);
    }
    // Handles and asset references are recognised by their template, whatever their argument; as
    // plain classes they would be read field by field.
    if (type.IsInstanceOf(TemplateIdOf<Handle>()))
        return ReadHandle(j, type, destination, context);
    if (type.IsInstanceOf(TemplateIdOf<AssetRef>()))
        return ReadAsset(j, type, destination, context);
    switch (type.Kind()) {
        case TypeKind::Bool:
            if (!j.is_boolean()) {
                context.Error("expected true or false, got " + Describe(j));
                return false;
            }
            *static_cast<bool*>(destination) = j.get<bool>();
            return true;
        case TypeKind::Int: {
            std::int64_t value = 0;
            const Whole whole = ReadWhole(j, value);
            if (whole == Whole::NotWhole) {
                context.Error("expected a whole number, got " + Describe(j));
                return false;
            }
            // ReadWhole only ensures that the number fits 64 bits; a false from WriteInteger
            // covers narrower types, such as 300 for an 8-bit field.
            if (whole == Whole::OutOfRange || !type.WriteInteger(destination, value)) {
                context.Error(Describe(j) + " is out of range");
                return false;
            }
            return true;
        }
        case TypeKind::Float:
            if (!j.is_number()) {
                context.Error("expected a number, got " + Describe(j));
                return false;
            }
            if (!type.WriteFloat(destination, j.get<double>())) {
                context.Error(Describe(j) + " is out of range");
                return false;
            }
            return true;
        case TypeKind::String:
            if (!j.is_string()) {
                context.Error("expected text, got " + Describe(j));
                return false;
            }
            *static_cast<std::string*>(destination) = j.get<std::string>();
            return true;
        case TypeKind::Enum:
            return ReadEnum(j, type, destination, context);
        case TypeKind::Array:
            return ReadArray(j, type, destination, context);
        case TypeKind::Class:
            if (type.IsRegistered()) {
                bool ok = ReadFields(j, type, destination, context);
                // The hook runs after the fields because it works from them, and it runs even if
                // some failed, so the working state still follows what was read. Hooks of nested
                // values have already run by then.
                if (const SerializationCallbacks* hooks = FindSerializationCallbacks(type);
                    hooks && hooks->afterDeserialize) {
                    std::string error;
                    if (!hooks->afterDeserialize(destination, error)) {
                        context.Error(error);
                        ok = false;
                    }
                }
                return ok;
            }
            // A class without registration has no known fields, so it shares the error of the
            // unsupported kinds.
            [[fallthrough]];
        default:
            context.Error("values of type " + std::string(type.CppName()) +
                          " cannot be read from data files");
            return false;
    }
}

// Returns false when some part has no written form; out may then be incomplete, so callers must
// look at the result before using it.
bool WriteValue(const TypeInfo& type, const void* source, json& out) {
    if (const IoEntry* io = FindIo(type); io && io->writer) {
        io->writer(source, out);
        return true;
    }
    if (type.IsInstanceOf(TemplateIdOf<AssetRef>())) {
        const auto* ref = static_cast<const AssetRefBase*>(source);
        // An empty reference becomes null, which ReadAsset turns back into an empty one.
        out = *ref ? json(ref->Name()) : json(nullptr);
        return true;
    }
    if (type.IsInstanceOf(TemplateIdOf<Handle>())) {
        out = nullptr;  // object paths are known only to the file that made them
        return true;
    }
    switch (type.Kind()) {
        case TypeKind::Bool:
            out = *static_cast<const bool*>(source);
            return true;
        case TypeKind::Int: {
            std::int64_t v = 0;
            if (!type.ReadInteger(source, v))
                return false;
            out = v;
            return true;
        }
        case TypeKind::Float: {
            double v = 0;
            if (!type.ReadFloat(source, v))
                return false;
            out = v;
            return true;
        }
        case TypeKind::String:
            out = *static_cast<const std::string*>(source);
            return true;
        case TypeKind::Enum: {
            std::int64_t v = 0;
            if (!type.ReadInteger(source, v))
                return false;
            // A value without a name goes out as a number, which ReadEnum also accepts.
            if (auto name = type.EnumNameOf(v)) {
                out = std::string(*name);
            } else {
                out = v;
            }
            return true;
        }
        case TypeKind::Array: {
            out = json::array();
            const std::size_t n = type.ArraySize(source);
            bool ok = true;
            for (std::size_t i = 0; i < n; ++i) {
                json element;
                ok = WriteValue(*type.ElementType(), type.ArrayElement(source, i), element) && ok;
                // The element is added even when writing it failed, so the later ones keep their
                // index.
                out.push_back(std::move(element));
            }
            return ok;
        }
        case TypeKind::Class: {
            if (!type.IsRegistered())
                return false;
            // The hook gets a mutable pointer, so writing may change the source although it
            // arrives as const. It must run before the loop, or the fields would go out with stale
            // contents.
            if (const SerializationCallbacks* hooks = FindSerializationCallbacks(type);
                hooks && hooks->beforeSerialize) {
                // The hook fills the kept fields from the working state, as the engine's
                // serialization does before saving authored data.
                hooks->beforeSerialize(const_cast<void*>(source));
            }
            out = json::object();
            bool ok = true;
            // Only fields are written; properties, which ReadFields can set, are not visited here.
            for (const FieldInfo* field : type.Fields()) {
                json value;
                const void* address = field->Address(InstanceRef{&type, const_cast<void*>(source)});
                ok = WriteValue(field->Type(), address, value) && ok;
                // A field that failed still gets its key, with whatever was produced, null if
                // nothing was.
                out[std::string(field->Name())] = std::move(value);
            }
            return ok;
        }
        default:
            return false;
    }
}

}  // namespace engine
