#pragma once

// Authored events: lists of calls stored in data files, each naming a target component, one of
// its registered methods and, optionally, a constant argument. Raising the event makes the
// authored calls in order, then the listeners that code added. Code-added listeners are not
// authored: HasAuthoredListeners() counts only the calls read from data.
//
// In a data file an event is a list of calls:
//   "_onClick": [
//     {"target": {"ref": "Panel/Button", "component": "MenuScreen"}, "method": "Close"},
//     {"target": {"ref": "Panel"}, "method": "SetVolume", "argument": 0.5}
//   ]
// A call without "argument" takes nothing, or exactly the event's own arguments; one with an
// "argument" takes one bool, int, float, double or string, read from the data. A "method" may
// also name a writable property ("text", "enabled"), set to the argument or to the event's one
// argument. Without "component", the first component of the object that has a fitting method
// (or property) is the target.
// A call that cannot be made (no such object, type or method) is logged with the file, object
// and field, and skipped; the rest of the event loads.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/value_io.h"

namespace engine {

// One authored call.
struct PersistentCall {
    enum class Mode : std::uint8_t {
        Void,      // the method takes nothing
        Constant,  // the method takes the one constant argument
        Dynamic,   // the method takes the event's arguments
    };
    using Constant = std::variant<std::monostate, bool, int, float, double, std::string>;

    // A handle, so that a template copy calls its own copy of the target.
    Handle<Component> target;
    // What is called: a registered method, or else the write operation of a registered property
    // (which takes the constant or the event's one argument).
    const MethodInfo* method = nullptr;
    const PropertyInfo* property = nullptr;
    Mode mode = Mode::Void;
    Constant argument;
};

// The part of every authored event that does not depend on its arguments.
class AuthoredEventBase {
public:
    // The calls read from data (or added with AddAuthoredCall); listeners added by code do not
    // count.
    bool HasAuthoredListeners() const { return !calls_.empty(); }
    std::size_t AuthoredListenerCount() const { return calls_.size(); }
    const std::vector<PersistentCall>& AuthoredCalls() const { return calls_; }

    void ClearAuthoredCalls() { calls_.clear(); }

    // Reads a list of calls for an event raised with arguments of `eventArguments` (see the top
    // of this file). Replaces the authored calls; bad calls are logged and skipped.
    static bool ReadCalls(const nlohmann::json& json, AuthoredEventBase& event,
                          std::span<const TypeInfo* const> eventArguments, LoadContext& context);
    // Writes the calls as method names, component types and arguments (targets are known only
    // to the file that made them and are written as null).
    static void WriteCalls(const AuthoredEventBase& event, nlohmann::json& out);

protected:
    AuthoredEventBase() = default;
    // A copy (template copy) keeps the authored calls; code-added listeners stay behind.
    AuthoredEventBase(const AuthoredEventBase& other) : calls_(other.calls_) {}
    AuthoredEventBase& operator=(const AuthoredEventBase& other) {
        calls_ = other.calls_;
        return *this;
    }
    ~AuthoredEventBase() = default;

    // Makes every authored call whose target still exists. `arguments` point at the event's
    // arguments, one per type of `eventArguments`.
    void InvokeAuthored(void* const* arguments) const;
    bool AddCall(Component& target, std::string_view method, PersistentCall::Constant argument,
                 std::span<const TypeInfo* const> eventArguments);

private:
    std::vector<PersistentCall> calls_;
};

// An authored event raised with arguments A... (decayed value types: bool, int, std::string...).
// AuthoredEvent<> takes none.
template <class... A>
class AuthoredEvent : public AuthoredEventBase {
public:
    using Listener = std::function<void(A...)>;
    using ListenerId = int;

    AuthoredEvent() = default;
    AuthoredEvent(const AuthoredEvent& other) : AuthoredEventBase(other) {}
    AuthoredEvent& operator=(const AuthoredEvent& other) {
        AuthoredEventBase::operator=(other);
        return *this;
    }

    // Listeners added by code; they run after the authored calls, in the order added. Adding
    // or removing while the event is raised applies from the next raise.
    ListenerId AddListener(Listener listener) {
        const ListenerId id = nextId_++;
        listeners_.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), false}));
        return id;
    }
    void RemoveListener(ListenerId id) {
        for (auto& l : listeners_) {
            if (l->id == id)
                l->removed = true;
        }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_)
            l->removed = true;
        Compact();
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& l : listeners_)
            n += l->removed ? 0 : 1;
        return n;
    }

    // The authored calls in order, then the code-added listeners.
    void Invoke(A... args) {
        if constexpr (sizeof...(A) == 0) {
            InvokeAuthored(nullptr);
        } else {
            void* pointers[] = {static_cast<void*>(std::addressof(args))...};
            InvokeAuthored(pointers);
        }
        ++raising_;
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Entry& entry = *listeners_[i];
            if (!entry.removed)
                entry.callback(args...);
        }
        --raising_;
        Compact();
    }
    void operator()(A... args) { Invoke(args...); }

    // Adds an authored call from code, as a layout would author it: `method` of the target's
    // registered type, taking nothing, the event's arguments, or the one `argument` (of the
    // parameter's own type). False, and nothing added, when the target has no such method.
    bool AddAuthoredCall(Component& target, std::string_view method,
                         PersistentCall::Constant argument = {}) {
        return AddCall(target, method, std::move(argument), ArgumentTypes());
    }

    static std::span<const TypeInfo* const> ArgumentTypes() {
        static const std::array<const TypeInfo*, sizeof...(A)> types{&TypeOf<A>()...};
        return types;
    }

    static void Reflect(TypeBuilder<AuthoredEvent>& t) {
        t.Namespace("engine");
        // Data files read and write events through their own reader, made known here so that
        // every component type with an event field brings it along.
        RegisterValueIo(
            TypeOf<AuthoredEvent>(),
            [](const nlohmann::json& json, void* destination, LoadContext& context) {
                return ReadCalls(json, *static_cast<AuthoredEvent*>(destination), ArgumentTypes(),
                                 context);
            },
            [](const void* source, nlohmann::json& out) {
                WriteCalls(*static_cast<const AuthoredEvent*>(source), out);
            });
    }

private:
    struct Entry {
        ListenerId id;
        Listener callback;
        bool removed;
    };
    void Compact() {
        if (raising_ == 0)
            std::erase_if(listeners_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    }

    // One allocation per listener, so that a listener being called never moves when another
    // is added during the raise; removed entries stay in place until the raise ends.
    std::vector<std::unique_ptr<Entry>> listeners_;
    ListenerId nextId_ = 1;
    int raising_ = 0;
};

}  // namespace engine
