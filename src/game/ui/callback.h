#pragma once

// Callbacks of the UI binding framework. Every callback knows the object it was made for (its
// target), so that a binding component that goes away can remove exactly its own callbacks from
// a holder. Three forms:
//   Callback<R(A...)>  a typed function bound to a target;
//   AnyCallback        the same with its signature known only at run time (made from reflected
//                      methods and properties, or from a typed callback);
//   Multicast<R(A...)> an ordered list of typed callbacks, invoked in order of addition.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UIBaseBinding;

// Who a callback was made for. `object` is the identity used for removal by target; `binding`
// is set when that object is a binding component, which holders then set up before its first
// value and tell when they go away.
struct CallbackTarget {
    const void* object = nullptr;
    UIBaseBinding* binding = nullptr;

    static CallbackTarget Of(const void* object) { return {object, nullptr}; }
    static CallbackTarget Of(UIBaseBinding& binding) { return {&binding, &binding}; }
};

// A function bound to a target object. Empty when it holds no function.
template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    Callback() = default;
    Callback(CallbackTarget target, Function function)
        : target_(target), function_(std::move(function)) {}
    Callback(const void* target, Function function)
        : Callback(CallbackTarget::Of(target), std::move(function)) {}
    Callback(UIBaseBinding& binding, Function function)
        : Callback(CallbackTarget::Of(binding), std::move(function)) {}

    const CallbackTarget& Target() const { return target_; }
    explicit operator bool() const { return static_cast<bool>(function_); }
    R operator()(A... args) const { return function_(static_cast<A>(args)...); }

private:
    CallbackTarget target_;
    Function function_;
};

// The signature of a callback as reflection describes it: the result type and the parameter
// types (references and cv removed). Two shapes are equal when every type is the same.
struct CallbackShape {
    static constexpr std::size_t kMaxParameters = 4;

    const engine::TypeInfo* result = nullptr;  // null: no callback at all
    std::array<const engine::TypeInfo*, kMaxParameters> parameters{};
    std::uint8_t count = 0;
    bool tooManyParameters = false;

    template <class R, class... A>
    static CallbackShape Of() {
        static_assert(sizeof...(A) <= kMaxParameters, "callbacks take at most four parameters");
        CallbackShape shape;
        shape.result = &engine::TypeOf<R>();
        shape.parameters = {&engine::TypeOf<A>()...};
        shape.count = static_cast<std::uint8_t>(sizeof...(A));
        return shape;
    }
    // The shape of a reflected method: its return type and parameter types.
    static CallbackShape OfMethod(const engine::MethodInfo& method);

    bool operator==(const CallbackShape& other) const = default;

    // "com.kestrune.ui.Callback<void(int32, string)>", for messages.
    std::string Name() const;
};

// Why `method` cannot be called through a callback of `shape`, or nothing when it can: the
// parameter types must be the same in number and order, and so must the result types.
std::optional<std::string> CallbackRefusal(const engine::MethodInfo& method,
                                           const CallbackShape& shape);

// A callback whose signature is known at run time. Invoke takes `args`, an array of pointers
// to the arguments (one per parameter, each pointing at a value of the parameter's type), and
// `result`, null or a pointer to an existing value of the result type, which is assigned.
class AnyCallback {
public:
    using Invoker = std::function<void(void* result, void* const* args)>;

    AnyCallback() = default;
    AnyCallback(CallbackShape shape, CallbackTarget target, Invoker invoker)
        : shape_(shape), target_(target), invoker_(std::move(invoker)) {
        if (!invoker_)
            shape_ = {};
    }
    // A typed callback seen through its signature.
    template <class R, class... A>
    AnyCallback(Callback<R(A...)> typed);

    // `method` called on `instance`, as a callback of the method's own shape or of `shape`
    // (the caller has checked with CallbackRefusal that the method can serve it).
    static AnyCallback FromMethod(const engine::MethodInfo& method, engine::InstanceRef instance,
                                  CallbackTarget target);
    static AnyCallback FromMethod(const engine::MethodInfo& method, engine::InstanceRef instance,
                                  CallbackTarget target, const CallbackShape& shape);
    // The write operation of `property` on `instance`: a callback taking one value.
    static AnyCallback FromPropertySetter(const engine::PropertyInfo& property,
                                          engine::InstanceRef instance, CallbackTarget target);
    // The read operation of `property` on `instance`: a callback taking nothing and returning
    // the value.
    static AnyCallback FromPropertyGetter(const engine::PropertyInfo& property,
                                          engine::InstanceRef instance, CallbackTarget target);

    const CallbackShape& Shape() const { return shape_; }
    const CallbackTarget& Target() const { return target_; }
    explicit operator bool() const { return static_cast<bool>(invoker_); }

    template <class R, class... A>
    bool Is() const {
        return invoker_ && shape_ == CallbackShape::Of<R, A...>();
    }

    void Invoke(void* result, void* const* args) const {
        if (invoker_)
            invoker_(result, args);
    }

    // The same callback as a typed one; empty when the shape is not exactly R(A...).
    template <class R, class... A>
    Callback<R(A...)> As() const;

private:
    CallbackShape shape_;
    CallbackTarget target_;
    Invoker invoker_;
};

namespace callback_detail {
template <class A>
void* ArgumentPointer(A& argument) {
    return const_cast<void*>(static_cast<const void*>(std::addressof(argument)));
}
}  // namespace callback_detail

template <class R, class... A>
AnyCallback::AnyCallback(Callback<R(A...)> typed) {
    if (!typed)
        return;
    static_assert(!std::is_reference_v<R>, "callbacks return values, not references");
    shape_ = CallbackShape::Of<R, A...>();
    target_ = typed.Target();
    invoker_ = [function = std::move(typed)](void* result, void* const* args) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_void_v<R>) {
                function(*static_cast<std::remove_reference_t<A>*>(args[I])...);
            } else if (result) {
                *static_cast<R*>(result) =
                    function(*static_cast<std::remove_reference_t<A>*>(args[I])...);
            } else {
                function(*static_cast<std::remove_reference_t<A>*>(args[I])...);
            }
        }
        (std::index_sequence_for<A...>{});
    };
}

template <class R, class... A>
Callback<R(A...)> AnyCallback::As() const {
    if (!Is<R, A...>())
        return {};
    return Callback<R(A...)>(target_, [invoker = invoker_](A... args) -> R {
        void* pointers[sizeof...(A) + 1] = {callback_detail::ArgumentPointer(args)...};
        if constexpr (std::is_void_v<R>) {
            invoker(nullptr, pointers);
        } else {
            std::remove_cv_t<R> value{};
            invoker(&value, pointers);
            return value;
        }
    });
}

// An ordered list of callbacks. Invoking calls every member in the order of addition with the
// same arguments; a multicast with a result returns the last member's. Members may be added or
// removed while the list is being invoked: added ones are first called by the next invocation,
// removed ones are not called again. Adding allocates; invoking does not.
template <class Sig>
class Multicast;

template <class R, class... A>
class Multicast<R(A...)> {
public:
    using Member = Callback<R(A...)>;

    Multicast() = default;
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    // An empty callback is not added.
    void Add(Member member) {
        if (!member)
            return;
        nodes_.push_back(std::make_unique<Node>(Node{std::move(member), false}));
        ++live_;
    }

    // Removes, from the last member to the first, every member made for `target`. Returns the
    // binding component behind the removed members, if they were made for one.
    UIBaseBinding* RemoveByTarget(const void* target) {
        UIBaseBinding* binding = nullptr;
        for (std::size_t i = nodes_.size(); i-- > 0;) {
            Node& node = *nodes_[i];
            if (node.removed || node.member.Target().object != target)
                continue;
            if (node.member.Target().binding)
                binding = node.member.Target().binding;
            node.removed = true;
            --live_;
        }
        if (invoking_ == 0)
            Compact();
        return binding;
    }

    bool Empty() const { return live_ == 0; }
    std::size_t Count() const { return live_; }

    R Invoke(A... args) const {
        struct Scope {
            const Multicast& list;
            explicit Scope(const Multicast& l) : list(l) { ++list.invoking_; }
            ~Scope() {
                if (--list.invoking_ == 0)
                    list.Compact();
            }
        } scope(*this);
        const std::size_t count = nodes_.size();
        if constexpr (std::is_void_v<R>) {
            for (std::size_t i = 0; i < count; ++i) {
                const Node& node = *nodes_[i];
                if (!node.removed)
                    node.member(args...);
            }
        } else {
            R result{};
            for (std::size_t i = 0; i < count; ++i) {
                const Node& node = *nodes_[i];
                if (!node.removed)
                    result = node.member(args...);
            }
            return result;
        }
    }

    // Calls f(const CallbackTarget&) for every member.
    template <class F>
    void ForEachTarget(F&& f) const {
        for (const auto& node : nodes_) {
            if (!node->removed)
                f(node->member.Target());
        }
    }

private:
    struct Node {
        Member member;
        bool removed;
    };

    void Compact() const {
        if (live_ == nodes_.size())
            return;
        std::erase_if(nodes_, [](const std::unique_ptr<Node>& n) { return n->removed; });
    }

    // Nodes are allocated one by one so that a member being called never moves when another
    // member is added during the call.
    // Compacted after the outermost invocation, which may be of a const list.
    mutable std::vector<std::unique_ptr<Node>> nodes_;
    std::size_t live_ = 0;
    mutable int invoking_ = 0;
};

}  // namespace com::kestrune::ui
