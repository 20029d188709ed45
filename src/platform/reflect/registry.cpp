/*
 * Keeps the process-wide table of described types and runs the registration that fills it.
 * DescribeOnce takes the lock and runs the describe callback, which may re-enter DescribeOnce for
 * types it mentions; each newly described type joins a batch. When the outermost call unwinds, the
 * batch is completed, indexed by name and marked ready, and only then are the collected errors
 * logged, outside the lock. The lookup functions read the same table under the same lock.
 */
#include <map>
#include <mutex>
#include <new>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/reflect/reflect.h"

namespace engine {
namespace reflect {

namespace {

// All registration happens under one lock, held for a whole registration (the outermost
// DescribeOnce and every type it pulls in), so another thread never sees a half-built type.
struct Registry {
    // Recursive because a describe callback can call DescribeOnce again on the same thread.
    std::recursive_mutex mutex;
    int depth = 0;
    bool builtins_done = false;
    std::vector<TypeInfo*> batch;       // described by the running registration, in order
    std::vector<std::string> messages;  // errors to log once the lock is released
    std::vector<const TypeInfo*> types;
    std::map<std::string, const TypeInfo*, std::less<>> by_full_name;
    std::map<std::string, const TypeInfo*, std::less<>> by_short_name;
};

// Never destroyed: type descriptions stay valid during static destruction.
Registry& TheRegistry() {
    // Placement new into static storage registers no destructor; the static pointer makes
    // construction happen once, even with several threads.
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static Registry* const registry = ::new (storage) Registry();
    return *registry;
}

void RegisterBuiltins() {
    TypeOf<bool>();
    TypeOf<std::int8_t>();
    TypeOf<std::int16_t>();
    TypeOf<std::int32_t>();
    TypeOf<std::int64_t>();
    TypeOf<std::uint8_t>();
    TypeOf<std::uint16_t>();
    TypeOf<std::uint32_t>();
    TypeOf<std::uint64_t>();
    TypeOf<float>();
    TypeOf<double>();
    TypeOf<std::string>();
}

// The first type to claim a name keeps it. With game.Car and then ui.Car, both full names resolve,
// but the short name Car finds game.Car.
void Index(Registry& r, const TypeInfo& type) {
    r.types.push_back(&type);
    const auto [it, inserted] = r.by_full_name.try_emplace(std::string(type.FullName()), &type);
    if (!inserted) {
        // Pushed directly: depth is already 0 here, so ReportError would log while the lock is
        // still held.
        r.messages.push_back(
            Format("Reflection: type name '{0}' is registered by both {1} and {2}; the name keeps "
                   "finding {1}",
                   type.FullName(), it->second->CppName(), type.CppName()));
        return;
    }
    r.by_short_name.try_emplace(std::string(type.Name()), &type);
}

// Three separate passes: names must exist before indexing, and Ready is set only after the whole
// batch is complete and indexed.
void FinishRegistration(Registry& r) {
    for (TypeInfo* type : r.batch)
        Access::Complete(*type);
    for (TypeInfo* type : r.batch) {
        if (type->IsRegistered())
            Index(r, *type);
    }
    for (TypeInfo* type : r.batch)
        Access::SetState(*type, State::Ready);
    r.batch.clear();
}

}  // namespace

bool DescribeOnce(TypeInfo& info, DescribeFn describe, void* context) {
    Registry& r = TheRegistry();
    std::vector<std::string> messages;
    bool described = false;
    {
        std::lock_guard lock(r.mutex);
        const bool outermost = r.depth == 0;
        ++r.depth;
        if (outermost && !r.builtins_done) {
            r.builtins_done = true;
            RegisterBuiltins();
        }
        // Describing is set before the callback runs, so a type that refers back to itself is not
        // described a second time.
        if (Access::GetState(info) == State::Empty) {
            Access::SetState(info, State::Describing);
            r.batch.push_back(&info);
            describe(info, context);
            Access::SetState(info, State::Described);
            described = true;
        }
        --r.depth;
        if (outermost) {
            FinishRegistration(r);
            messages.swap(r.messages);
        }
    }
    for (const std::string& message : messages)
        Log::Error("{0}", message);
    return described;
}

void ReportError(std::string message) {
    Registry& r = TheRegistry();
    {
        // The lock is held for a whole registration, so a depth above 0 seen here belongs to this
        // thread.
        std::lock_guard lock(r.mutex);
        if (r.depth > 0) {
            r.messages.push_back(std::move(message));
            return;
        }
    }
    Log::Error("{0}", message);
}

void ReportLateEnum(const TypeInfo& info, std::string_view name) {
    Log::Error(
        "Reflection: RegisterEnum(\"{0}\") for {1} comes after the enum was first described; "
        "keeping that first description (register enums before use, or give them a Reflect "
        "function)",
        name, info.CppName());
}

}  // namespace reflect

const TypeInfo* FindType(std::string_view name) {
    TypeOf<bool>();  // the first registration also registers the built-in types
    reflect::Registry& r = reflect::TheRegistry();
    std::lock_guard lock(r.mutex);
    // A full name wins over another type's equal short name.
    if (const auto it = r.by_full_name.find(name); it != r.by_full_name.end())
        return it->second;
    if (const auto it = r.by_short_name.find(name); it != r.by_short_name.end())
        return it->second;
    return nullptr;
}

std::vector<const TypeInfo*> DerivedTypes(const TypeInfo& base) {
    reflect::Registry& r = reflect::TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const TypeInfo*> derived;
    for (const TypeInfo* type : r.types) {
        if (type != &base && type->IsA(base))
            derived.push_back(type);
    }
    return derived;
}

std::vector<const TypeInfo*> RegisteredTypes() {
    TypeOf<bool>();
    reflect::Registry& r = reflect::TheRegistry();
    std::lock_guard lock(r.mutex);
    // The copy is made before the lock is released, so the caller can iterate while other threads
    // register.
    return r.types;
}

}  // namespace engine
