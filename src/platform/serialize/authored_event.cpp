/*
 * Turns the call lists of data files into bound method or property calls, writes them back, and
 * makes them when an event is raised. Names are looked up once, while reading or adding: a call
 * then holds its target, the method or property found, and a mode saying where its arguments come
 * from. Reading and adding from code share the same two lookups, and raising relies on their type
 * checks, because arguments travel as untyped pointers from then on.
 */
#include "platform/serialize/authored_event.h"

#include <array>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/serialize/data_json.h"

namespace engine {

using nlohmann::json;

namespace {

// Compares type descriptors by address and in order, with no conversions: an event raising (int)
// does not match a method taking (float). The untyped pointers of a Dynamic call depend on this
// exact match.
bool SameTypes(std::span<const ParameterInfo> parameters, std::span<const TypeInfo* const> types) {
    if (parameters.size() != types.size())
        return false;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (parameters[i].type != types[i])
            return false;
    }
    return true;
}

// The constant kinds a call can carry, by the parameter's type; Constant's index or 0.
std::size_t ConstantKind(const TypeInfo& type) {
    // The numbers 1 to 5 are the positions of the alternatives in PersistentCall::Constant, where
    // 0 is std::monostate. AddCall passes argument.index() as a kind, so this function,
    // EmptyConstantOf and KindsFor have to change together with the variant.
    if (&type == &TypeOf<bool>())
        return 1;
    if (&type == &TypeOf<int>())
        return 2;
    if (&type == &TypeOf<float>())
        return 3;
    if (&type == &TypeOf<double>())
        return 4;
    if (&type == &TypeOf<std::string>())
        return 5;
    return 0;
}

PersistentCall::Constant EmptyConstantOf(std::size_t kind) {
    switch (kind) {
        case 1:
            return false;
        case 2:
            return 0;
        case 3:
            return 0.0f;
        case 4:
            return 0.0;
        case 5:
            return std::string();
        default:
            return {};
    }
}

// The address lies inside the variant, so it is good only while that variant lives, stays put and
// keeps the same alternative.
void* ConstantPointer(PersistentCall::Constant& constant) {
    return std::visit([](auto& value) -> void* { return &value; }, constant);
}

// The method of `type` named `name` that the call can make. With a constant: the first taking a
// single parameter of the constant's kind (`constantKind`, or any constant kind when 0).
// Without: the first taking exactly the event's arguments, else the first taking nothing, so
// that of overloads the one hearing the event's values wins.
const MethodInfo* FindCallable(const TypeInfo& type, std::string_view name, bool withConstant,
                               std::size_t constantKind,
                               std::span<const TypeInfo* const> eventArguments,
                               PersistentCall::Mode& mode) {
    // Kept as a fallback while the loop goes on, because a later overload may take the event's
    // arguments: for an event raising (int), Refresh() followed by Refresh(int) gives the second.
    // `mode` is written only when a method is returned.
    const MethodInfo* takesNothing = nullptr;
    for (const MethodInfo* method : type.Methods()) {
        if (method->Name() != name)
            continue;
        const auto parameters = method->Parameters();
        if (withConstant) {
            const std::size_t kind = parameters.size() == 1 ? ConstantKind(*parameters[0].type) : 0;
            if (kind != 0 && (constantKind == 0 || kind == constantKind)) {
                mode = PersistentCall::Mode::Constant;
                return method;
            }
            continue;
        }
        // An event without arguments skips this test, so a method taking nothing is bound as Void
        // and not as Dynamic.
        if (!eventArguments.empty() && SameTypes(parameters, eventArguments)) {
            mode = PersistentCall::Mode::Dynamic;
            return method;
        }
        if (parameters.empty() && !takesNothing)
            takesNothing = method;
    }
    if (takesNothing)
        mode = PersistentCall::Mode::Void;
    return takesNothing;
}

// A writable property named `name` that takes the constant's kind, or the event's one argument.
const PropertyInfo* FindSettable(const TypeInfo& type, std::string_view name, bool withConstant,
                                 std::size_t constantKind,
                                 std::span<const TypeInfo* const> eventArguments,
                                 PersistentCall::Mode& mode) {
    const PropertyInfo* property = type.FindProperty(name);
    if (!property || !property->CanWrite())
        return nullptr;
    if (withConstant) {
        const std::size_t kind = ConstantKind(property->ValueType());
        if (kind == 0 || (constantKind != 0 && kind != constantKind))
            return nullptr;
        mode = PersistentCall::Mode::Constant;
        return property;
    }
    // InvokeAuthored passes arguments[0] on the strength of this test: the event has exactly one
    // argument, and it is of the property's own type.
    if (eventArguments.size() != 1 || eventArguments[0] != &property->ValueType())
        return nullptr;
    mode = PersistentCall::Mode::Dynamic;
    return property;
}

// A constant's kinds in the order they fit the JSON value: a whole number suits an int first,
// then a float or double; 0 ends the list.
std::array<std::size_t, 4> KindsFor(const json& value) {
    if (value.is_boolean())
        return {1, 0, 0, 0};
    // This also holds for unsigned values, so 1 tries int, then float, then double. A 1.0 in the
    // file is parsed as floating point and starts at float.
    if (value.is_number_integer())
        return {2, 3, 4, 0};
    if (value.is_number())
        return {3, 4, 0, 0};
    if (value.is_string())
        return {5, 0, 0, 0};
    return {0, 0, 0, 0};
}

std::string Shorten(const json& j) {
    return DescribeValue(j);
}

std::string ShapeText(bool withConstant, std::span<const TypeInfo* const> eventArguments) {
    if (withConstant)
        return "or property taking one bool, int, float, double or string";
    std::string text = "or property taking nothing";
    if (!eventArguments.empty()) {
        text += " or (";
        for (std::size_t i = 0; i < eventArguments.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += eventArguments[i]->Name();
        }
        text += ")";
    }
    return text;
}

// Sets the field path to "<field>.<index>" for the messages of one call.
class CallScope {
public:
    // The old length is saved before the index is added, so the destructor can cut the path back
    // however the reading of the call ends. For index 1, "_onClick" becomes "_onClick.1", and an
    // empty path becomes just "1".
    CallScope(LoadContext& context, std::size_t index)
        : context_(context), saved_(context.field.size()) {
        if (!context_.field.empty())
            context_.field.push_back('.');
        context_.field += std::to_string(index);
    }
    ~CallScope() { context_.field.resize(saved_); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    LoadContext& context_;
    std::size_t saved_;
};

// Reads one call; false (with a message) when it cannot be made.
bool ReadCall(const json& entry, std::span<const TypeInfo* const> eventArguments,
              LoadContext& context, PersistentCall& call) {
    if (!entry.is_object()) {
        context.Error("expected a call {\"target\": ..., \"method\": ...}, got " + Shorten(entry) +
                      "; the call is skipped");
        return false;
    }
    // contains() has to come first, because operator[] on a const json must not be given a missing
    // key.
    if (!entry.contains("method") || !entry["method"].is_string() ||
        entry["method"].get<std::string>().empty()) {
        context.Error("a call needs a \"method\" name; the call is skipped");
        return false;
    }
    const std::string method = entry["method"].get<std::string>();
    const json* target = entry.contains("target") ? &entry["target"] : nullptr;
    if (!target || !target->is_object() || !target->contains("ref")) {
        context.Error("call of '" + method +
                      "' needs a \"target\" {\"ref\": path}; the call is skipped");
        return false;
    }
    if (!context.resolve) {
        context.Error("call of '" + method +
                      "': references to objects are not allowed here; the call is skipped");
        return false;
    }
    auto* object = static_cast<GameObject*>(context.resolve(*target, TypeOf<GameObject>()));
    if (!object) {
        context.Error("call of '" + method + "': no object at " + Shorten(*target) +
                      "; the call is skipped");
        return false;
    }
    const TypeInfo* wanted = nullptr;
    if (target->contains("component")) {
        const json& name = (*target)["component"];
        wanted = name.is_string() ? FindType(name.get<std::string>()) : nullptr;
        // An unknown name, a value that is not a string and a type that is not a component all end
        // here, so a misspelt "component" skips the call instead of searching the whole object.
        if (!wanted || !wanted->IsA(TypeOf<Component>())) {
            context.Error("call of '" + method + "': no component type " + Shorten(name) +
                          "; the call is skipped");
            return false;
        }
    }
    // Presence alone counts, so "argument": null still asks for a method or property taking a
    // constant.
    const bool withConstant = entry.contains("argument");
    Component* chosen = nullptr;
    const MethodInfo* found = nullptr;
    const PropertyInfo* settable = nullptr;
    PersistentCall::Mode mode = PersistentCall::Mode::Void;
    // Components are tried in order and the first match ends the search. Within one component a
    // method wins over a property of the same name, yet a property on an earlier component wins
    // over a method on a later one.
    for (const auto& component : object->Components()) {
        if (wanted && !component->Type().IsA(*wanted))
            continue;
        if (withConstant) {
            // Of overloads, the one whose parameter fits the authored value.
            for (std::size_t kind : KindsFor(entry["argument"])) {
                if (kind == 0 || found)
                    break;
                found = FindCallable(component->Type(), method, true, kind, eventArguments, mode);
            }
        }
        // With a constant, this second try accepts any constant kind, so a value that fits no
        // overload by its JSON type can still be bound and is left for ReadValue to judge against
        // the real parameter. Without a constant, it is the only try.
        if (!found)
            found = FindCallable(component->Type(), method, withConstant, 0, eventArguments, mode);
        if (!found)
            settable =
                FindSettable(component->Type(), method, withConstant, 0, eventArguments, mode);
        if (found || settable) {
            chosen = component.get();
            break;
        }
        if (wanted)
            break;  // the first component of the named type is the target
    }
    if (!found && !settable) {
        const std::string where = wanted
                                      ? std::string(wanted->Name()) + " on '" + object->name() + "'"
                                      : "the components of '" + object->name() + "'";
        context.Error("no method '" + method + "' " + ShapeText(withConstant, eventArguments) +
                      " on " + where + "; the call is skipped");
        return false;
    }
    call.target = chosen;
    call.method = found;
    call.property = settable;
    call.mode = mode;
    if (mode == PersistentCall::Mode::Constant) {
        // Constant mode means the lookup saw exactly one parameter, or a property, of a constant
        // kind, so Parameters()[0] exists and the kind is not 0.
        const TypeInfo& type = found ? *found->Parameters()[0].type : settable->ValueType();
        call.argument = EmptyConstantOf(ConstantKind(type));
        const std::size_t saved = context.field.size();
        context.field += ".argument";
        const bool ok = ReadValue(entry["argument"], type, ConstantPointer(call.argument), context);
        context.field.resize(saved);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

bool AuthoredEventBase::ReadCalls(const json& json, AuthoredEventBase& event,
                                  std::span<const TypeInfo* const> eventArguments,
                                  LoadContext& context) {
    // Cleared before any check, so null or a value that is not a list leaves the event without
    // authored calls. Null counts as success, the other as failure.
    event.calls_.clear();
    if (json.is_null())
        return true;
    if (!json.is_array()) {
        context.Error("expected a list of calls, got " + Shorten(json));
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < json.size(); ++i) {
        CallScope scope(context, i);
        PersistentCall call;
        // One bad entry does not stop the rest: of three calls with a bad second, the first and
        // third are kept in order and the result is false.
        if (ReadCall(json[i], eventArguments, context, call)) {
            event.calls_.push_back(std::move(call));
        } else {
            ok = false;
        }
    }
    return ok;
}

void AuthoredEventBase::WriteCalls(const AuthoredEventBase& event, json& out) {
    out = json::array();
    for (const PersistentCall& call : event.calls_) {
        json entry = json::object();
        Component* target = call.target.Get();
        entry["target"] =
            target ? json{{"ref", nullptr}, {"component", std::string(target->Type().FullName())}}
                   : json(nullptr);
        if (call.method) {
            entry["method"] = std::string(call.method->Name());
        } else if (call.property) {
            entry["method"] = std::string(call.property->Name());
        }
        // Void and Dynamic calls get no "argument", which is what makes ReadCall search without a
        // constant.
        if (call.mode == PersistentCall::Mode::Constant) {
            std::visit(
                [&entry](const auto& value) {
                    using V = std::decay_t<decltype(value)>;
                    if constexpr (!std::is_same_v<V, std::monostate>)
                        entry["argument"] = value;
                },
                call.argument);
        }
        out.push_back(std::move(entry));
    }
}

bool AuthoredEventBase::AddCall(Component& target, std::string_view method,
                                PersistentCall::Constant argument,
                                std::span<const TypeInfo* const> eventArguments) {
    const bool withConstant = !std::holds_alternative<std::monostate>(argument);
    PersistentCall::Mode mode = PersistentCall::Mode::Void;
    // argument.index() asks for one exact kind: an int 1 passed here does not match a method
    // taking float, whereas a 1 in a data file goes on from int to float.
    const MethodInfo* found =
        FindCallable(target.Type(), method, withConstant, argument.index(), eventArguments, mode);
    const PropertyInfo* settable = found ? nullptr
                                         : FindSettable(target.Type(), method, withConstant,
                                                        argument.index(), eventArguments, mode);
    if (!found && !settable)
        return false;
    PersistentCall call;
    call.target = &target;
    call.method = found;
    call.property = settable;
    call.mode = mode;
    call.argument = std::move(argument);
    calls_.push_back(std::move(call));
    return true;
}

// `arguments` is null for an event without arguments. Dynamic calls are bound only for events that
// have some, and only they use the array.
void AuthoredEventBase::InvokeAuthored(void* const* arguments) const {
    // By index: a call may add authored calls (they run from the next raise).
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const PersistentCall& call = calls_[i];
        // The handle is looked up just before each call, because an earlier call in the same raise
        // may have destroyed this target.
        Component* target = call.target.Get();
        if (!target || (!call.method && !call.property))
            continue;  // the target is gone: nothing to call
        const InstanceRef instance{&target->Type(), target};
        if (call.property) {
            if (call.mode == PersistentCall::Mode::Dynamic) {
                call.property->Set(instance, arguments[0]);
            } else {
                // ConstantPointer needs a variant it may change, and the call is const here. The
                // copy also keeps the authored value intact for the next raise if the setter
                // alters what it is given.
                PersistentCall::Constant constant = call.argument;
                call.property->Set(instance, ConstantPointer(constant));
            }
            continue;
        }
        switch (call.mode) {
            case PersistentCall::Mode::Void:
                call.method->Invoke(instance, nullptr, nullptr);
                break;
            case PersistentCall::Mode::Dynamic:
                call.method->Invoke(instance, arguments, nullptr);
                break;
            case PersistentCall::Mode::Constant: {
                // A copy, so that the call never sees its own storage move.
                PersistentCall::Constant constant = call.argument;
                void* pointer[] = {ConstantPointer(constant)};
                call.method->Invoke(instance, pointer, nullptr);
                break;
            }
        }
    }
}

}  // namespace engine
