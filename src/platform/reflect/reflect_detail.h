/*
 * Splits reflection into compile-time type analysis and small functions that work on untyped
 * memory. A setter's type passes through CallableArgs, which relies on MethodTraits for member
 * functions and call operators, and LastOf then picks the value parameter. At run time objects are
 * addressed by void pointers, while integers and enums travel as int64 and floating-point numbers
 * as double. Each template casts back to the type it was instantiated with, and no run-time check
 * confirms that type, so the caller must pair every pointer with the right instantiation.
 */
#pragma once

// Internals of the reflection registry: small-buffer storage for member pointers and accessors,
// member-function and callable traits, and the compiler-provided type names. Not for direct use;
// include "platform/reflect/reflect.h".

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class TypeInfo;

namespace reflect {

// Keeps a copy of a small trivially copyable callable (data member pointer, member function
// pointer, function pointer, captureless or small capturing lambda) without allocating.
class StoredCallable {
public:
    // With 8-byte pointers this is 32 bytes, so a lambda capturing four pointers just fits and a
    // fifth fails to compile.
    static constexpr std::size_t kCapacity = 4 * sizeof(void*);

    StoredCallable() = default;

    template <class F>
    static StoredCallable Of(const F& f) {
        // Copying a StoredCallable copies only its bytes, and no destructor ever runs for the
        // stored F. Both are valid only for trivial types; a lambda capturing a std::string is
        // refused here.
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "reflection accessors must be trivially copyable (member pointers, function "
                      "pointers or lambdas capturing only trivially copyable values)");
        static_assert(sizeof(F) <= kCapacity && alignof(F) <= alignof(std::max_align_t),
                      "reflection accessor is too large to store");
        StoredCallable stored;
        ::new (static_cast<void*>(stored.bytes_)) F(f);
        return stored;
    }

    // F must be exactly the type passed to Of, because the buffer keeps no record of it. A
    // default-constructed StoredCallable holds no callable to read. The reference points into this
    // object and must not outlive it.
    template <class F>
    const F& As() const {
        // The callable was created by placement new inside a byte array, so launder is needed to
        // get a valid pointer to it from the array's address.
        return *std::launder(reinterpret_cast<const F*>(bytes_));
    }

private:
    alignas(std::max_align_t) unsigned char bytes_[kCapacity] = {};
};

template <class... A>
struct TypeList {
    static constexpr std::size_t kSize = sizeof...(A);
};

template <class List>
struct LastOf;
template <class A>
struct LastOf<TypeList<A>> {
    using Type = A;
};
// Drops the first type until one is left: TypeList<int, float, bool> becomes TypeList<float,
// bool>, then TypeList<bool>, giving bool. An empty list matches no definition and fails to
// compile.
template <class A, class B, class... Rest>
struct LastOf<TypeList<A, B, Rest...>> : LastOf<TypeList<B, Rest...>> {};

// Member function pointers: return type, class, parameters, constness.
template <class M>
struct MethodTraits {
    static constexpr bool kIsMethod = false;
};

template <class R, class C, bool IsConst, class... A>
struct MethodTraitsOf {
    static constexpr bool kIsMethod = true;
    static constexpr bool kConst = IsConst;
    using Return = R;
    using Class = C;
    using Args = TypeList<A...>;
};

// Constness, & and noexcept are part of a member function pointer's type, so each combination
// needs its own specialization. Functions qualified with && or volatile match none of them and
// keep kIsMethod false.
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> : MethodTraitsOf<R, C, false, A...> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraitsOf<R, C, true, A...> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraitsOf<R, C, false, A...> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const noexcept> : MethodTraitsOf<R, C, true, A...> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)&> : MethodTraitsOf<R, C, false, A...> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const&> : MethodTraitsOf<R, C, true, A...> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)& noexcept> : MethodTraitsOf<R, C, false, A...> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const& noexcept> : MethodTraitsOf<R, C, true, A...> {};

// Parameters of anything a property setter can be: a member function (parameters after the
// object), a function pointer or a lambda (all parameters, the first being the object).
template <class F, class = void>
struct CallableArgs {
    static constexpr bool kKnown = false;
};
template <class F>
requires MethodTraits<F>::kIsMethod struct CallableArgs<F, void> {
    static constexpr bool kKnown = true;
    // Tells whether the object is absent from Args. A member setter taking a float has
    // TypeList<float>, while a lambda taking (Car&, float) has both types; the last one is the
    // value in either case.
    static constexpr bool kMember = true;
    using Args = typename MethodTraits<F>::Args;
};
template <class R, class... A>
struct CallableArgs<R (*)(A...), void> {
    static constexpr bool kKnown = true;
    static constexpr bool kMember = false;
    using Args = TypeList<A...>;
};
template <class R, class... A>
struct CallableArgs<R (*)(A...) noexcept, void> : CallableArgs<R (*)(A...)> {};
// Taking the address of operator() works only when it is a single non-template function. A generic
// lambda or an overloaded functor therefore falls back to kKnown = false.
template <class F>
requires(std::is_class_v<F>&& requires { &F::operator(); }) struct CallableArgs<F, void> {
    static constexpr bool kKnown = true;
    static constexpr bool kMember = false;
    using Args = typename MethodTraits<decltype(&F::operator())>::Args;
};

// The value type a setter takes: its last parameter without reference and cv.
template <class S>
using SetterValue = std::remove_cvref_t<typename LastOf<typename CallableArgs<S>::Args>::Type>;

// Matches T against Tmpl<A...> to recover the template arguments.
template <template <class...> class Tmpl, class T>
struct InstanceOf {
    static constexpr bool kValue = false;
};
// Default arguments are recovered too: std::vector<int> yields TypeList<int, std::allocator<int>>.
// Templates with non-type parameters, such as std::array, can't be passed as Tmpl.
template <template <class...> class Tmpl, class... A>
struct InstanceOf<Tmpl, Tmpl<A...>> {
    static constexpr bool kValue = true;
    using Args = TypeList<A...>;
};

template <class T>
struct VectorTraits {
    static constexpr bool kIsArray = false;
};
template <class E, class A>
struct VectorTraits<std::vector<E, A>> {
    // std::vector<bool> packs its elements into bits, so there is no bool object whose address
    // could be handed out as an element.
    static constexpr bool kIsArray = !std::is_same_v<E, bool>;
    using Element = E;
};

template <class T>
constexpr const char* BuiltinName() {
    if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return "int8";
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return "int16";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return "int32";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return "int64";
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return "uint8";
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return "uint16";
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return "uint32";
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return "uint64";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, double>) {
        return "double";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else {
        // Matching is exact, so plain char, a distinct type from int8_t, also ends here. Callers
        // must handle null.
        return nullptr;
    }
}

template <class I>
bool ReadInt(const void* value, std::int64_t& out) {
    out = static_cast<std::int64_t>(*static_cast<const I*>(value));
    return true;
}

template <class I>
bool FitsIn(std::int64_t number) {
    if constexpr (std::is_signed_v<I>) {
        return number >= static_cast<std::int64_t>(std::numeric_limits<I>::min()) &&
               number <= static_cast<std::int64_t>(std::numeric_limits<I>::max());
    } else {
        // The sign is tested first because the cast would turn -1 into the largest uint64 and let
        // it pass. For uint8, 255 fits and 256 doesn't.
        return number >= 0 && static_cast<std::uint64_t>(number) <=
                                  static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    }
}

template <class I>
bool WriteInt(void* value, std::int64_t number) {
    // Checking before the store leaves the target unchanged on failure: 300 for a uint8 returns
    // false instead of storing 44.
    if (!FitsIn<I>(number))
        return false;
    *static_cast<I*>(value) = static_cast<I>(number);
    return true;
}

template <class E>
bool ReadEnum(const void* value, std::int64_t& out) {
    using U = std::underlying_type_t<E>;
    out = static_cast<std::int64_t>(static_cast<U>(*static_cast<const E*>(value)));
    return true;
}

template <class E>
bool WriteEnum(void* value, std::int64_t number) {
    using U = std::underlying_type_t<E>;
    // Only the range of the underlying type is checked, not whether the number matches a declared
    // enumerator.
    if (!FitsIn<U>(number))
        return false;
    *static_cast<E*>(value) = static_cast<E>(static_cast<U>(number));
    return true;
}

template <class F>
bool ReadFloat(const void* value, double& out) {
    out = static_cast<double>(*static_cast<const F*>(value));
    return true;
}

bool FloatFits(double number, double max);

template <class F>
bool WriteFloat(void* value, double number) {
    // Only a narrowing store needs the check, since converting a double beyond the float range,
    // such as 1e39, is undefined behaviour. A double target takes the number as it is.
    if constexpr (sizeof(F) < sizeof(double)) {
        if (!FloatFits(number, static_cast<double>(std::numeric_limits<F>::max())))
            return false;
    }
    *static_cast<F*>(value) = static_cast<F>(number);
    return true;
}

// Turns a method argument pointer back into what the parameter A binds to.
template <class A, bool kMoveValues>
decltype(auto) ArgumentFrom(void* pointer) {
    using D = std::remove_cvref_t<A>;
    // The pointer must address a live D. Every branch below returns a reference to that object, so
    // nothing is copied or moved until the parameter is initialized from it.
    D& object = *static_cast<D*>(pointer);
    if constexpr (std::is_rvalue_reference_v<A>) {
        return std::move(object);
    } else if constexpr (std::is_lvalue_reference_v<A>) {
        return static_cast<A>(object);
    } else if constexpr (kMoveValues || !std::is_copy_constructible_v<D>) {
        // A by-value parameter may take over the caller's object when kMoveValues allows it.
        // Move-only types such as std::unique_ptr take this path regardless, as they couldn't be
        // passed otherwise.
        return std::move(object);
    } else {
        // The const reference makes the parameter a copy, leaving the caller's object intact.
        return static_cast<const D&>(object);
    }
}

template <class A>
void* ArgumentPointer(A& argument) {
    // std::addressof ignores an overloaded operator&. Constness is dropped only to fit void*, so a
    // const argument must be read back through a parameter type that doesn't modify it.
    return const_cast<void*>(static_cast<const void*>(std::addressof(argument)));
}

// The compiler's spelling of a type or template, taken from the enclosing function's signature.
template <class T>
const char* PrettySignature() {
    // The text contains the template parameter's own name, as in "T = game::Car", so renaming T
    // here also changes the name to search for. The array has static storage, so the pointer stays
    // valid.
    return __PRETTY_FUNCTION__;
}
template <template <class...> class Tmpl>
const char* PrettyTemplateSignature() {
    return __PRETTY_FUNCTION__;
}

// Cuts the text after "<parameter> = " out of a signature produced above ("game::Car").
std::string_view NameFromSignature(std::string_view signature, std::string_view parameter);

}  // namespace reflect
}  // namespace engine
