#pragma once

// Room for one callable inside a pooled tween record. It never allocates: a callable whose
// captures do not fit is a compile error, so a steady game cannot start touching the heap
// because someone captured a little more.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::tween_detail {

// Enough for six pointers, or a captured std::function and two pointers.
inline constexpr std::size_t kCallableCapacity = 48;

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

template <class Sig>
struct Invoker;

class CallableSlot {
public:
    CallableSlot() = default;
    CallableSlot(const CallableSlot&) = delete;
    CallableSlot& operator=(const CallableSlot&) = delete;
    ~CallableSlot() { Reset(); }

    // Stores f, to be called later as Sig. An empty std::function or a null function pointer
    // leaves the slot empty.
    template <class Sig, class F>
    void Emplace(F&& f) {
        using D = std::decay_t<F>;
        static_assert(sizeof(D) <= kCallableCapacity,
                      "a tween callback or accessor captures more than 48 bytes: capture a "
                      "pointer to the state instead");
        static_assert(alignof(D) <= alignof(std::max_align_t),
                      "a tween callback or accessor needs an unusual alignment");
        Reset();
        if constexpr (std::is_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f)
                return;
        }
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        invoke_ = reinterpret_cast<void (*)()>(&Invoker<Sig>::template Call<D>);
        if constexpr (!std::is_trivially_destructible_v<D>) {
            destroy_ = [](void* p) { std::launder(static_cast<D*>(p))->~D(); };
        }
    }

    void Reset() {
        if (destroy_)
            destroy_(storage_);
        invoke_ = nullptr;
        destroy_ = nullptr;
    }

    explicit operator bool() const { return invoke_ != nullptr; }

    // Calls the stored callable, which must have been stored as Sig.
    template <class Sig, class... A>
    auto Call(A&&... args) {
        return Invoker<Sig>::Run(*this, std::forward<A>(args)...);
    }

private:
    template <class Sig>
    friend struct Invoker;

    alignas(std::max_align_t) unsigned char storage_[kCallableCapacity];
    void (*invoke_)() = nullptr;  // Invoker<Sig>::Call<D>, cast back by Invoker<Sig>::Run
    void (*destroy_)(void*) = nullptr;
};

template <class R, class... A>
struct Invoker<R(A...)> {
    using Fn = R (*)(void*, A...);

    template <class D>
    static R Call(void* storage, A... args) {
        return std::invoke(*std::launder(static_cast<D*>(storage)), std::forward<A>(args)...);
    }

    template <class... P>
    static R Run(CallableSlot& slot, P&&... args) {
        return reinterpret_cast<Fn>(slot.invoke_)(slot.storage_, std::forward<P>(args)...);
    }
};

}  // namespace engine::tween_detail
