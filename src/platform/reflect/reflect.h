#pragma once

// Run-time type information for engine and game types: one immutable TypeInfo per C++ type,
// registered explicitly next to the type, used by the data-file loader and the UI bindings.
// See docs/reflection.md for how to register a type and the rules that apply.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/reflect/reflect_detail.h"

namespace engine {

class TypeInfo;
template <class T>
class TypeBuilder;

// The description of T, with references and cv-qualifiers removed (TypeOf<const Car&>() is
// TypeOf<Car>()). Works for every type; types without a registration get a minimal description.
template <class T>
const TypeInfo& TypeOf();

enum class TypeKind : std::uint8_t {
    Void,
    Bool,
    Int,     // every integer type except bool
    Float,   // float, double, long double
    String,  // std::string
    Enum,
    Class,    // classes, structs and unions
    Array,    // std::vector<T> (except std::vector<bool>, which is a plain Class)
    Pointer,  // pointers to objects or to void
    Other,    // function types, C arrays, member pointers, function pointers, std::nullptr_t
};

const char* TypeKindName(TypeKind kind);

// How a method parameter or return value is passed.
enum class Passing : std::uint8_t { Value, ConstRef, Ref, RValueRef };

template <class A>
constexpr Passing PassingOf() {
    if constexpr (std::is_rvalue_reference_v<A>) {
        return Passing::RValueRef;
    } else if constexpr (std::is_lvalue_reference_v<A>) {
        return std::is_const_v<std::remove_reference_t<A>> ? Passing::ConstRef : Passing::Ref;
    } else {
        return Passing::Value;
    }
}

// Identifies a class template (ContextSetter, std::vector...). Compared by address.
class TemplateId {
public:
    explicit constexpr TemplateId(std::string_view name) : name_(name) {}
    TemplateId(const TemplateId&) = delete;
    TemplateId& operator=(const TemplateId&) = delete;

    std::string_view Name() const { return name_; }

private:
    std::string_view name_;
};

// The id of a class template whose parameters are all types.
template <template <class...> class Tmpl>
const TemplateId& TemplateIdOf() {
    static const TemplateId id(
        reflect::NameFromSignature(reflect::PrettyTemplateSignature<Tmpl>(), "Tmpl"));
    return id;
}

// An object together with the type it is seen as. Members of a base type accept it and adjust
// the pointer to the base themselves.
struct InstanceRef {
    const TypeInfo* type = nullptr;
    void* object = nullptr;

    template <class T>
    static InstanceRef Of(T& object);

    // The object seen as `base`, or nullptr when its type is not `base` or derived from it.
    void* As(const TypeInfo& base) const;
};

namespace reflect {
struct Access;
}

// What fields, properties and methods have in common.
class MemberInfo {
public:
    std::string_view Name() const { return name_; }
    // The type whose registration added the member. Instances passed as void* must point at an
    // object of this type (upcast first, or pass an InstanceRef).
    const TypeInfo& DeclaringType() const { return *declaring_; }

    std::span<const TypeInfo* const> Markers() const { return markers_; }
    bool HasMarker(const TypeInfo& marker) const;
    template <class M>
    bool HasMarker() const {
        return HasMarker(TypeOf<M>());
    }

protected:
    MemberInfo() = default;

private:
    friend struct reflect::Access;
    std::string name_;
    const TypeInfo* declaring_ = nullptr;
    std::vector<const TypeInfo*> markers_;
};

// A data member: its declared type and where it lives in an instance.
class FieldInfo : public MemberInfo {
public:
    const TypeInfo& Type() const { return *type_; }

    // `instance` points at an object of DeclaringType(); nullptr gives nullptr.
    void* Address(void* instance) const { return instance ? address_(access_, instance) : nullptr; }
    const void* Address(const void* instance) const { return Address(const_cast<void*>(instance)); }
    // Any object whose type IsA DeclaringType(); nullptr when it is not.
    void* Address(InstanceRef instance) const { return Address(instance.As(DeclaringType())); }

private:
    friend struct reflect::Access;
    using AddressFn = void* (*)(const reflect::StoredCallable&, void*);
    FieldInfo() = default;

    const TypeInfo* type_ = nullptr;
    reflect::StoredCallable access_;
    AddressFn address_ = nullptr;
};

// A value read and/or written through accessors (or a data member).
class PropertyInfo : public MemberInfo {
public:
    const TypeInfo& ValueType() const { return *type_; }
    bool CanRead() const { return get_ != nullptr; }
    bool CanWrite() const { return set_ != nullptr; }

    // `instance` points at an object of DeclaringType(); `out` / `in` at a value of ValueType().
    // False when the property cannot be read / written or a pointer is null.
    bool Get(const void* instance, void* out) const;
    bool Set(void* instance, const void* in) const;
    bool Get(InstanceRef instance, void* out) const {
        return Get(static_cast<const void*>(instance.As(DeclaringType())), out);
    }
    bool Set(InstanceRef instance, const void* in) const {
        return Set(instance.As(DeclaringType()), in);
    }

    // Typed forms: empty / false unless V is exactly ValueType(). GetAs needs a
    // default-constructible V.
    template <class V>
    std::optional<V> GetAs(const void* instance) const;
    template <class V>
    std::optional<V> GetAs(InstanceRef instance) const {
        return GetAs<V>(static_cast<const void*>(instance.As(DeclaringType())));
    }
    template <class V>
    bool SetAs(void* instance, const V& value) const;
    template <class V>
    bool SetAs(InstanceRef instance, const V& value) const {
        return SetAs<V>(instance.As(DeclaringType()), value);
    }

private:
    friend struct reflect::Access;
    using GetFn = void (*)(const reflect::StoredCallable&, const void* instance, void* out);
    using SetFn = void (*)(const reflect::StoredCallable&, void* instance, const void* in);
    PropertyInfo() = default;

    const TypeInfo* type_ = nullptr;
    reflect::StoredCallable getter_;
    reflect::StoredCallable setter_;
    GetFn get_ = nullptr;
    SetFn set_ = nullptr;
};

struct ParameterInfo {
    const TypeInfo* type = nullptr;  // without reference and cv
    Passing passing = Passing::Value;
};

// A member function of any arity and return type.
class MethodInfo : public MemberInfo {
public:
    const TypeInfo& ReturnType() const { return *return_type_; }
    Passing ReturnPassing() const { return return_passing_; }
    std::span<const ParameterInfo> Parameters() const { return parameters_; }
    bool IsConst() const { return is_const_; }

    // True when R(A...) is exactly the declared signature: the same types (TypeInfo identity
    // after removing references and cv) passed the same way (int, const int& and int& differ).
    template <class R, class... A>
    bool Matches() const;

    // Binds the method to `instance` (an object of DeclaringType(), which must outlive the
    // callback). Succeeds only when Matches<R, A...>(); `out` is left alone otherwise.
    template <class R, class... A>
    bool MakeCallback(void* instance, std::function<R(A...)>& out) const;
    template <class R, class... A>
    bool MakeCallback(InstanceRef instance, std::function<R(A...)>& out) const {
        return MakeCallback(instance.As(DeclaringType()), out);
    }

    // Type-erased call. args[i] points at a value of parameter i's type: by-value parameters are
    // copied from it (moved when not copyable), reference parameters bind to it, rvalue
    // references move from it. `result` is null (the value is dropped) or points at an existing
    // value of ReturnType(), which is assigned. False, without calling, when `instance` is null
    // or `result` is given but the return type cannot be assigned.
    bool Invoke(void* instance, void* const* args, void* result) const;
    bool Invoke(InstanceRef instance, void* const* args, void* result) const {
        return Invoke(instance.As(DeclaringType()), args, result);
    }

private:
    friend struct reflect::Access;
    using InvokeFn = bool (*)(const reflect::StoredCallable&, void* instance, void* const* args,
                              void* result);
    // Like InvokeFn, but moves by-value arguments and constructs a by-value result in the
    // uninitialised storage `result` (or stores the address of a returned reference there).
    using CallFn = void (*)(const reflect::StoredCallable&, void* instance, void* const* args,
                            void* result);
    MethodInfo() = default;

    const TypeInfo* return_type_ = nullptr;
    Passing return_passing_ = Passing::Value;
    bool is_const_ = false;
    std::vector<ParameterInfo> parameters_;
    reflect::StoredCallable target_;
    InvokeFn invoke_ = nullptr;
    CallFn call_ = nullptr;
};

struct EnumValue {
    std::string name;
    std::int64_t value = 0;
};

// Everything known about one C++ type. There is exactly one per type and it never changes once
// TypeOf has returned it, so types are compared by address.
class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // Registered name, "Namespace.Name" (or just Name without a namespace).
    std::string_view Name() const { return name_; }
    std::string_view Namespace() const { return namespace_; }
    std::string_view FullName() const { return full_name_; }
    // The compiler's spelling ("game::Car"), for messages.
    std::string_view CppName() const { return cpp_name_; }

    TypeKind Kind() const { return kind_; }
    std::size_t Size() const { return size_; }
    std::size_t Alignment() const { return alignment_; }
    bool IsDefaultConstructible() const { return default_constructible_; }
    // Has a registration (or is one of the engine's built-in scalar types): findable by name and
    // listed by DerivedTypes / RegisteredTypes.
    bool IsRegistered() const { return registered_; }
    // Int: whether the type is signed.
    bool IsSigned() const { return signed_; }

    // Classes. Single inheritance among registered types.
    const TypeInfo* BaseType() const { return base_; }
    bool IsA(const TypeInfo& base) const;
    template <class B>
    bool IsA() const {
        return IsA(TypeOf<B>());
    }
    // Converts a pointer to an object of this type into a pointer to its `base` part; nullptr when
    // this type is not `base` or derived from it.
    void* UpcastTo(void* instance, const TypeInfo& base) const;
    const void* UpcastTo(const void* instance, const TypeInfo& base) const {
        return UpcastTo(const_cast<void*>(instance), base);
    }

    // Members: the Own* lists hold what this type's registration added, in declaration order;
    // the full lists start with the base's full list, then this type's own members.
    std::span<const FieldInfo* const> Fields() const { return fields_; }
    std::span<const FieldInfo* const> OwnFields() const {
        return std::span(fields_).subspan(fields_.size() - own_fields_.size());
    }
    std::span<const PropertyInfo* const> Properties() const { return properties_; }
    std::span<const PropertyInfo* const> OwnProperties() const {
        return std::span(properties_).subspan(properties_.size() - own_properties_.size());
    }
    std::span<const MethodInfo* const> Methods() const { return methods_; }
    std::span<const MethodInfo* const> OwnMethods() const {
        return std::span(methods_).subspan(methods_.size() - own_methods_.size());
    }
    // By name, searching this type first, then its bases (so a derived member hides a base
    // member of the same name); for overloaded methods the first declared wins.
    const FieldInfo* FindField(std::string_view name) const;
    const PropertyInfo* FindProperty(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;

    // Markers put on the type itself (before its first member).
    std::span<const TypeInfo* const> Markers() const { return markers_; }
    bool HasMarker(const TypeInfo& marker) const;
    template <class M>
    bool HasMarker() const {
        return HasMarker(TypeOf<M>());
    }

    // Class template instances whose registration called Template (std::vector always does).
    const TemplateId* Template() const { return template_; }
    bool IsInstanceOf(const TemplateId& id) const { return template_ == &id; }
    std::size_t TemplateArgumentCount() const { return template_args_.size(); }
    // nullptr when out of range.
    const TypeInfo* TemplateArgument(std::size_t index) const {
        return index < template_args_.size() ? template_args_[index] : nullptr;
    }

    // Arrays (std::vector). `array` points at the vector; ArrayElement is nullptr out of range
    // and ArrayResize false when the elements cannot be default-constructed.
    const TypeInfo* ElementType() const { return kind_ == TypeKind::Array ? element_ : nullptr; }
    std::size_t ArraySize(const void* array) const;
    bool ArrayResize(void* array, std::size_t size) const;
    void* ArrayElement(void* array, std::size_t index) const;
    const void* ArrayElement(const void* array, std::size_t index) const {
        return ArrayElement(const_cast<void*>(array), index);
    }

    // Pointers: the pointed-at type (TypeOf<void>() for void*), and whether it is const.
    const TypeInfo* PointeeType() const { return kind_ == TypeKind::Pointer ? element_ : nullptr; }
    bool PointeeIsConst() const { return pointee_const_; }

    // Enums: the registered names and values in registration order.
    const TypeInfo* UnderlyingType() const { return kind_ == TypeKind::Enum ? element_ : nullptr; }
    std::span<const EnumValue> EnumValues() const { return enum_values_; }
    std::optional<std::int64_t> EnumValueOf(std::string_view name) const;
    // The first name registered for the value.
    std::optional<std::string_view> EnumNameOf(std::int64_t value) const;

    // Int and Enum values (an enum through its underlying type). Write fails, leaving the value
    // alone, when the number does not fit; uint64 values above INT64_MAX read wrapped.
    bool ReadInteger(const void* value, std::int64_t& out) const;
    bool WriteInteger(void* value, std::int64_t number) const;
    // Float values. Writing a finite number out of float's range fails.
    bool ReadFloat(const void* value, double& out) const;
    bool WriteFloat(void* value, double number) const;

    // Creation with new: default construction, or the registration's Factory function. Destroy
    // deletes an object made by Create (or any object of this exact type made with new).
    bool CanCreate() const { return create_ != nullptr; }
    void* Create() const { return create_ ? create_(factory_) : nullptr; }
    void Destroy(void* instance) const;
    // Creates this type and returns it as a B (this type must be B or derive from it, and B must
    // have a virtual destructor unless it is this type); nullptr otherwise.
    template <class B>
    std::unique_ptr<B> CreateAs() const;

private:
    friend struct reflect::Access;
    TypeInfo() = default;

    std::atomic<std::uint8_t> state_{0};
    TypeKind kind_ = TypeKind::Other;
    bool registered_ = false;
    bool default_constructible_ = false;
    bool signed_ = false;
    bool pointee_const_ = false;
    bool name_given_ = false;
    bool namespace_given_ = false;
    bool finalized_ = false;
    std::size_t size_ = 0;
    std::size_t alignment_ = 0;
    std::string name_;
    std::string namespace_;
    std::string full_name_;
    std::string_view cpp_name_;

    const TypeInfo* base_ = nullptr;
    void* (*upcast_)(void*) = nullptr;

    std::vector<FieldInfo> own_fields_;
    std::vector<PropertyInfo> own_properties_;
    std::vector<MethodInfo> own_methods_;
    std::vector<const FieldInfo*> fields_;
    std::vector<const PropertyInfo*> properties_;
    std::vector<const MethodInfo*> methods_;
    std::vector<const TypeInfo*> markers_;

    const TemplateId* template_ = nullptr;
    std::vector<const TypeInfo*> template_args_;

    const TypeInfo* element_ = nullptr;  // array element, pointee or enum underlying type
    std::size_t (*array_size_)(const void*) = nullptr;
    bool (*array_resize_)(void*, std::size_t) = nullptr;
    void* (*array_element_)(void*, std::size_t) = nullptr;

    std::vector<EnumValue> enum_values_;
    bool (*read_int_)(const void*, std::int64_t&) = nullptr;
    bool (*write_int_)(void*, std::int64_t) = nullptr;
    bool (*read_float_)(const void*, double&) = nullptr;
    bool (*write_float_)(void*, double) = nullptr;

    reflect::StoredCallable factory_;
    void* (*create_)(const reflect::StoredCallable&) = nullptr;
    void (*destroy_)(void*) = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Registration

// Specialise for types that cannot carry a static Reflect (class templates from elsewhere,
// third-party types), next to the type so that every user sees it:
//   template <class T> struct engine::TypeDescriber<ContextSetter<T>> {
//       static void Describe(engine::TypeBuilder<ContextSetter<T>>& t) {
//       t.Template<ContextSetter>(); }
//   };
template <class T>
struct TypeDescriber {};

// Befriend this to keep a static Reflect private.
struct ReflectAccess {
    template <class T>
    static constexpr bool kHasReflect = requires(TypeBuilder<T>& b) {
        T::Reflect(b);
    };
    template <class T>
    static void Call(TypeBuilder<T>& b) {
        T::Reflect(b);
    }
};

namespace reflect {

enum class State : std::uint8_t { Empty, Describing, Described, Ready };
using DescribeFn = void (*)(TypeInfo&, void* context);

// Runs `describe` on `info` under the registration lock unless it has been described already or
// is being described by this thread; then, if this was the outermost registration, completes
// every type described meanwhile. Returns whether this call described `info`.
bool DescribeOnce(TypeInfo& info, DescribeFn describe, void* context);

// Reports a registration mistake (logged as an error once the registration finishes).
void ReportError(std::string message);

// Blocks unqualified lookup of Reflect from reaching unrelated functions: only ADL finds one.
void Reflect() = delete;

template <class T>
concept HasDescriber = requires(TypeBuilder<T>& b) {
    TypeDescriber<T>::Describe(b);
};
template <class T>
concept HasAdlReflect = requires(TypeBuilder<T>& b) {
    Reflect(b);
};

// Whether T gets a full registration: built-in scalar, TypeDescriber, static Reflect or ADL.
template <class T>
constexpr bool HasRegistration() {
    if constexpr (BuiltinName<T>() != nullptr) {
        return true;
    } else if constexpr (std::is_class_v<T> || std::is_union_v<T> || std::is_enum_v<T>) {
        return HasDescriber<T> || ReflectAccess::kHasReflect<T> || HasAdlReflect<T>;
    } else {
        return false;
    }
}

// Everything that writes into a TypeInfo: the describing templates below and the builder.
struct Access {
    static TypeInfo* Construct(void* storage) { return ::new (storage) TypeInfo(); }
    static bool IsReady(const TypeInfo& info) {
        return info.state_.load(std::memory_order_acquire) ==
               static_cast<std::uint8_t>(State::Ready);
    }

    // Non-template parts of the builder (type_info.cpp).
    static void SetName(TypeInfo& info, std::string_view name);
    static void SetNamespace(TypeInfo& info, std::string_view name);
    static void SetBase(TypeInfo& info, const TypeInfo& base, void* (*upcast)(void*));
    // Each returns the new member, or nullptr (after reporting) when the name is taken.
    static FieldInfo* AddField(TypeInfo& info, std::string_view name, const TypeInfo& type,
                               const StoredCallable& access, FieldInfo::AddressFn address);
    static PropertyInfo* AddProperty(TypeInfo& info, std::string_view name, const TypeInfo& type,
                                     const StoredCallable& getter, PropertyInfo::GetFn get,
                                     const StoredCallable& setter, PropertyInfo::SetFn set);
    static MethodInfo* AddMethod(TypeInfo& info, std::string_view name, const TypeInfo& return_type,
                                 Passing return_passing, bool is_const,
                                 std::vector<ParameterInfo> parameters,
                                 const StoredCallable& target, MethodInfo::InvokeFn invoke,
                                 MethodInfo::CallFn call);
    static void AddMarker(std::vector<const TypeInfo*>& markers, const TypeInfo& marker);
    static std::vector<const TypeInfo*>& Markers(MemberInfo& member) { return member.markers_; }
    static std::vector<const TypeInfo*>& Markers(TypeInfo& info) { return info.markers_; }
    static void SetTemplate(TypeInfo& info, const TemplateId& id,
                            std::vector<const TypeInfo*> arguments);
    static void AddEnumValue(TypeInfo& info, std::string_view name, std::int64_t value);
    static void SetFactory(TypeInfo& info, const StoredCallable& factory,
                           void* (*create)(const StoredCallable&));
    static void MarkRegistered(TypeInfo& info) { info.registered_ = true; }

    // Registration bookkeeping (registry.cpp).
    static State GetState(const TypeInfo& info) {
        return static_cast<State>(info.state_.load(std::memory_order_acquire));
    }
    static void SetState(TypeInfo& info, State state) {
        info.state_.store(static_cast<std::uint8_t>(state), std::memory_order_release);
    }
    // Derives the names that depend on other types and flattens the member lists (bases first).
    static void Complete(TypeInfo& info);

    // What every type gets: kind, size, compiler name, creation and value helpers.
    template <class T>
    static void DescribeBasics(TypeInfo& info) {
        info.cpp_name_ = NameFromSignature(PrettySignature<T>(), "T");
        if constexpr (std::is_void_v<T>) {
            info.kind_ = TypeKind::Void;
            SetName(info, "void");
        } else if constexpr (std::is_function_v<T> || std::is_unbounded_array_v<T>) {
            info.kind_ = TypeKind::Other;
        } else {
            info.size_ = sizeof(T);
            info.alignment_ = alignof(T);
            if constexpr (std::is_same_v<T, bool>) {
                info.kind_ = TypeKind::Bool;
            } else if constexpr (std::is_integral_v<T>) {
                info.kind_ = TypeKind::Int;
                info.signed_ = std::is_signed_v<T>;
                info.read_int_ = &ReadInt<T>;
                info.write_int_ = &WriteInt<T>;
            } else if constexpr (std::is_floating_point_v<T>) {
                info.kind_ = TypeKind::Float;
                info.read_float_ = &ReadFloat<T>;
                info.write_float_ = &WriteFloat<T>;
            } else if constexpr (std::is_same_v<T, std::string>) {
                info.kind_ = TypeKind::String;
            } else if constexpr (std::is_enum_v<T>) {
                info.kind_ = TypeKind::Enum;
                info.element_ = &TypeOf<std::underlying_type_t<T>>();
                info.read_int_ = &ReadEnum<T>;
                info.write_int_ = &WriteEnum<T>;
            } else if constexpr (std::is_pointer_v<T> &&
                                 (std::is_object_v<std::remove_pointer_t<T>> ||
                                  std::is_void_v<std::remove_pointer_t<T>>)) {
                info.kind_ = TypeKind::Pointer;
                info.element_ = &TypeOf<std::remove_cv_t<std::remove_pointer_t<T>>>();
                info.pointee_const_ = std::is_const_v<std::remove_pointer_t<T>>;
            } else if constexpr (VectorTraits<T>::kIsArray) {
                DescribeArray<T>(info);
            } else if constexpr (std::is_class_v<T> || std::is_union_v<T>) {
                info.kind_ = TypeKind::Class;
            } else {
                info.kind_ = TypeKind::Other;
            }
            if constexpr (!std::is_array_v<T> && std::is_default_constructible_v<T> &&
                          std::is_destructible_v<T>) {
                info.default_constructible_ = true;
                info.create_ = [](const StoredCallable&) -> void* { return new T(); };
            }
            if constexpr (!std::is_array_v<T> && std::is_destructible_v<T>) {
                info.destroy_ = [](void* instance) { delete static_cast<T*>(instance); };
            }
        }
    }

    template <class V>
    static void DescribeArray(TypeInfo& info) {
        using E = typename VectorTraits<V>::Element;
        info.kind_ = TypeKind::Array;
        info.element_ = &TypeOf<E>();
        info.array_size_ = [](const void* a) { return static_cast<const V*>(a)->size(); };
        if constexpr (std::is_default_constructible_v<E>) {
            info.array_resize_ = [](void* a, std::size_t n) {
                static_cast<V*>(a)->resize(n);
                return true;
            };
        }
        info.array_element_ = [](void* a, std::size_t i) -> void* {
            V& v = *static_cast<V*>(a);
            return i < v.size() ? static_cast<void*>(std::addressof(v[i])) : nullptr;
        };
        SetTemplate(info, TemplateIdOf<std::vector>(), {info.element_});
    }

    // The DescribeFn behind TypeOf<T>.
    template <class T>
    static void Describe(TypeInfo& info, void* /*context*/);
};

template <class T>
TypeInfo& Slot() {
    alignas(TypeInfo) static unsigned char storage[sizeof(TypeInfo)];
    static TypeInfo* const info = Access::Construct(storage);
    return *info;
}

}  // namespace reflect

// Fills in a TypeInfo from a type's registration:
//   static void Reflect(engine::TypeBuilder<Car>& t) {
//       t.Name("Car").Namespace("com.kestrune.driftgame").Base<Vehicle>();
//       t.Field("_speed", &Car::_speed).Marker<SavedAttribute>();
//       t.Property("Speed", &Car::GetSpeed, &Car::SetSpeed);
//       t.Method("Start", &Car::Start).Marker<UIBindableMethodAttribute>();
//   }
// Marker<M>() applies to the member added just before it, or to the type before any member.
template <class T>
class TypeBuilder {
    static constexpr bool kClass = std::is_class_v<T> || std::is_union_v<T>;

public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeBuilder(const TypeBuilder&) = delete;
    TypeBuilder& operator=(const TypeBuilder&) = delete;

    // Without Name and Namespace both come from the C++ name ("game::ui::Hud" gives "Hud" in
    // "game.ui"); with a Name only, the namespace is empty.
    TypeBuilder& Name(std::string_view name) {
        reflect::Access::SetName(info_, name);
        return *this;
    }
    TypeBuilder& Namespace(std::string_view name) {
        reflect::Access::SetNamespace(info_, name);
        return *this;
    }

    template <class B>
    TypeBuilder& Base() {
        static_assert(kClass && std::is_class_v<B>, "Base is for classes");
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                      "Base<B>: B must be a base class of the registered type");
        reflect::Access::SetBase(info_, TypeOf<B>(), [](void* instance) -> void* {
            return static_cast<B*>(static_cast<T*>(instance));
        });
        return *this;
    }

    // A data member of T or of one of its bases.
    template <class M, class C>
    TypeBuilder& Field(std::string_view name, M C::*member) {
        static_assert(kClass, "Field is for classes");
        static_assert(!std::is_function_v<M>, "Field takes a data member; use Method");
        static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to the type");
        static_assert(!std::is_const_v<M>, "Field: const member; use a ReadOnlyProperty");
        M T::*own = member;
        Remember(reflect::Access::AddField(info_, name, TypeOf<M>(),
                                           reflect::StoredCallable::Of(own), &FieldAddress<M>));
        return *this;
    }

    // Read-write through a getter (member function, or function/lambda taking const T&) and a
    // setter (member function taking the value, or function/lambda taking (T&, value)).
    template <class G, class S>
    TypeBuilder& Property(std::string_view name, G getter, S setter) {
        using V = GetterValue<G>;
        static_assert(std::is_same_v<V, SetterValueOf<S>>,
                      "Property: getter and setter disagree on the value type");
        Remember(reflect::Access::AddProperty(
            info_, name, TypeOf<V>(), reflect::StoredCallable::Of(getter), &GetThunk<G>,
            reflect::StoredCallable::Of(setter), &SetThunk<S, V>));
        return *this;
    }
    // A data member pointer gives a read-write property over the member; anything else is a
    // getter and gives a read-only property.
    template <class G>
    TypeBuilder& Property(std::string_view name, G getter_or_member) {
        if constexpr (std::is_member_object_pointer_v<G>) {
            using V = GetterValue<G>;
            Remember(reflect::Access::AddProperty(
                info_, name, TypeOf<V>(), reflect::StoredCallable::Of(getter_or_member),
                &GetThunk<G>, reflect::StoredCallable::Of(getter_or_member),
                &MemberSetThunk<G, V>));
            return *this;
        } else {
            return ReadOnlyProperty(name, getter_or_member);
        }
    }
    template <class G>
    TypeBuilder& ReadOnlyProperty(std::string_view name, G getter) {
        using V = GetterValue<G>;
        Remember(reflect::Access::AddProperty(info_, name, TypeOf<V>(),
                                              reflect::StoredCallable::Of(getter), &GetThunk<G>, {},
                                              nullptr));
        return *this;
    }
    template <class S>
    TypeBuilder& WriteOnlyProperty(std::string_view name, S setter) {
        using V = SetterValueOf<S>;
        Remember(reflect::Access::AddProperty(info_, name, TypeOf<V>(), {}, nullptr,
                                              reflect::StoredCallable::Of(setter),
                                              &SetThunk<S, V>));
        return *this;
    }

    // A member function of T or of one of its bases: const or not, any arity and return type.
    template <class M>
    TypeBuilder& Method(std::string_view name, M method) {
        static_assert(kClass, "Method is for classes");
        using Traits = reflect::MethodTraits<M>;
        static_assert(Traits::kIsMethod, "Method takes a pointer to a member function");
        static_assert(std::is_base_of_v<typename Traits::Class, T>,
                      "Method: the member function must belong to the type");
        using R = typename Traits::Return;
        Remember(reflect::Access::AddMethod(info_, name, TypeOf<R>(), PassingOf<R>(),
                                            Traits::kConst, Parameters(typename Traits::Args{}),
                                            reflect::StoredCallable::Of(method), &InvokeThunk<M>,
                                            &CallThunk<M>));
        return *this;
    }

    // Attaches the (usually empty) marker type M to the member just added, or to the type
    // itself before any member. A marker given twice is kept once.
    template <class M>
    TypeBuilder& Marker() {
        const TypeInfo& marker = TypeOf<M>();
        if (last_ == Last::Type) {
            reflect::Access::AddMarker(reflect::Access::Markers(info_), marker);
        } else if (last_member_ != nullptr) {
            reflect::Access::AddMarker(reflect::Access::Markers(*last_member_), marker);
        }
        return *this;
    }

    // Marks T as an instance of the class template Tmpl, with T's template arguments.
    template <template <class...> class Tmpl>
    TypeBuilder& Template() {
        using Match = reflect::InstanceOf<Tmpl, T>;
        static_assert(Match::kValue, "Template<Tmpl>: the type is not an instance of Tmpl");
        return TemplateArguments(TemplateIdOf<Tmpl>(), typename Match::Args{});
    }
    // For templates with non-type parameters: an id of your own and the type arguments.
    template <class... A>
    TypeBuilder& TemplateArguments(const TemplateId& id) {
        return TemplateArguments(id, reflect::TypeList<A...>{});
    }

    // Enums: one registered name and value.
    TypeBuilder& Value(std::string_view name, T value) requires std::is_enum_v<T> {
        reflect::Access::AddEnumValue(
            info_, name, static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
        return *this;
    }

    // States that data files must be able to create T: fails to compile when T is not default
    // constructible (default-constructible types can be created without it).
    TypeBuilder& Factory() {
        static_assert(std::is_default_constructible_v<T>,
                      "Factory(): the type is not default constructible; pass a function");
        return *this;
    }
    // Creation through `create` (a function or captureless lambda returning a T* made with new).
    template <class F>
    TypeBuilder& Factory(F create) {
        static_assert(std::is_convertible_v<std::invoke_result_t<const F&>, T*>,
                      "Factory(f): f must return a T* made with new");
        reflect::Access::SetFactory(info_, reflect::StoredCallable::Of(create),
                                    [](const reflect::StoredCallable& f) -> void* {
                                        return static_cast<T*>(std::invoke(f.As<F>()));
                                    });
        return *this;
    }

private:
    enum class Last { Type, Member, Dropped };

    template <class G>
    using GetterValue = std::remove_cvref_t<std::invoke_result_t<const G&, const T&>>;
    template <class S>
    using SetterValueOf = reflect::SetterValue<S>;

    void Remember(MemberInfo* member) {
        last_member_ = member;
        last_ = member ? Last::Member : Last::Dropped;
    }

    template <class... A>
    TypeBuilder& TemplateArguments(const TemplateId& id, reflect::TypeList<A...>) {
        reflect::Access::SetTemplate(info_, id, {&TypeOf<A>()...});
        return *this;
    }

    template <class... A>
    static std::vector<ParameterInfo> Parameters(reflect::TypeList<A...>) {
        return {ParameterInfo{&TypeOf<A>(), PassingOf<A>()}...};
    }

    template <class M>
    static void* FieldAddress(const reflect::StoredCallable& access, void* instance) {
        return std::addressof(static_cast<T*>(instance)->*access.As<M T::*>());
    }

    template <class G>
    static void GetThunk(const reflect::StoredCallable& getter, const void* instance, void* out) {
        static_assert(std::is_invocable_v<const G&, const T&>,
                      "property getters must be callable on a const object");
        *static_cast<GetterValue<G>*>(out) =
            std::invoke(getter.As<G>(), *static_cast<const T*>(instance));
    }

    template <class S, class V>
    static void SetThunk(const reflect::StoredCallable& setter, void* instance, const void* in) {
        const V& value = *static_cast<const V*>(in);
        T& object = *static_cast<T*>(instance);
        if constexpr (std::is_invocable_v<const S&, T&, const V&>) {
            std::invoke(setter.As<S>(), object, value);
        } else {
            V copy(value);
            std::invoke(setter.As<S>(), object, std::move(copy));
        }
    }

    template <class G, class V>
    static void MemberSetThunk(const reflect::StoredCallable& member, void* instance,
                               const void* in) {
        static_cast<T*>(instance)->*member.As<G>() = *static_cast<const V*>(in);
    }

    template <class M, bool kMoveValues, class... A, std::size_t... I>
    static decltype(auto) CallMethod(const reflect::StoredCallable& target, void* instance,
                                     void* const* args, reflect::TypeList<A...>,
                                     std::index_sequence<I...>) {
        return std::invoke(target.As<M>(), *static_cast<T*>(instance),
                           reflect::ArgumentFrom<A, kMoveValues>(args[I])...);
    }

    template <class M, bool kMoveValues>
    static decltype(auto) CallMethod(const reflect::StoredCallable& target, void* instance,
                                     void* const* args) {
        using Args = typename reflect::MethodTraits<M>::Args;
        return CallMethod<M, kMoveValues>(target, instance, args, Args{},
                                          std::make_index_sequence<Args::kSize>{});
    }

    template <class M>
    static bool InvokeThunk(const reflect::StoredCallable& target, void* instance,
                            void* const* args, void* result) {
        using R = typename reflect::MethodTraits<M>::Return;
        if constexpr (std::is_void_v<R>) {
            CallMethod<M, false>(target, instance, args);
        } else {
            using D = std::remove_cvref_t<R>;
            if constexpr (std::is_assignable_v<D&, R>) {
                if (result) {
                    *static_cast<D*>(result) = CallMethod<M, false>(target, instance, args);
                    return true;
                }
            } else {
                if (result)
                    return false;
            }
            CallMethod<M, false>(target, instance, args);
        }
        return true;
    }

    template <class M>
    static void CallThunk(const reflect::StoredCallable& target, void* instance, void* const* args,
                          void* result) {
        using R = typename reflect::MethodTraits<M>::Return;
        if constexpr (std::is_void_v<R>) {
            CallMethod<M, true>(target, instance, args);
        } else if constexpr (std::is_reference_v<R>) {
            R value = CallMethod<M, true>(target, instance, args);
            *static_cast<void**>(result) = reflect::ArgumentPointer(value);
        } else {
            ::new (result) R(CallMethod<M, true>(target, instance, args));
        }
    }

    TypeInfo& info_;
    Last last_ = Last::Type;
    MemberInfo* last_member_ = nullptr;
};

namespace reflect {

template <class T>
void Access::Describe(TypeInfo& info, void*) {
    DescribeBasics<T>(info);
    if constexpr (BuiltinName<T>() != nullptr) {
        SetName(info, BuiltinName<T>());
        MarkRegistered(info);
    } else if constexpr (std::is_class_v<T> || std::is_union_v<T> || std::is_enum_v<T>) {
        if constexpr (HasRegistration<T>()) {
            TypeBuilder<T> builder(info);
            if constexpr (HasDescriber<T>) {
                TypeDescriber<T>::Describe(builder);
            } else if constexpr (ReflectAccess::kHasReflect<T>) {
                ReflectAccess::Call<T>(builder);
            } else {
                Reflect(builder);
            }
            MarkRegistered(info);
        }
    }
}

void ReportLateEnum(const TypeInfo& info, std::string_view name);

}  // namespace reflect

template <class T>
const TypeInfo& TypeOf() {
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    TypeInfo& info = reflect::Slot<U>();
    if (!reflect::Access::IsReady(info)) {
        reflect::DescribeOnce(info, &reflect::Access::Describe<U>, nullptr);
    }
    return info;
}

// Makes sure T is registered (a module's RegisterXTypes() lists its types this way, so that
// lookups by name see them). T must have a registration.
template <class T>
const TypeInfo& RegisterType() {
    static_assert(reflect::HasRegistration<std::remove_cvref_t<T>>(),
                  "RegisterType<T>: T has no Reflect function, TypeDescriber or built-in "
                  "description (is a static Reflect private without befriending "
                  "engine::ReflectAccess?)");
    return TypeOf<T>();
}

// RegisterType for each type in order: `engine::RegisterTypes<Car, Wheel, Surface>();`.
template <class... T>
void RegisterTypes() {
    (RegisterType<T>(), ...);
}

// Registers an enum from a module's registration list:
//   RegisterEnum<Surface>("Surface", "game").Value("Asphalt", Surface::Asphalt).Value(...);
// The registration happens when the returned object goes away (the end of the statement). An
// enum that was already used (TypeOf) before keeps its first description and an error is logged;
// give such enums a Reflect function next to them instead.
template <class E>
class EnumRegistration {
    static_assert(std::is_enum_v<E>, "RegisterEnum is for enums");

public:
    EnumRegistration(std::string_view name, std::string_view ns) : name_(name), namespace_(ns) {}
    EnumRegistration(const EnumRegistration&) = delete;
    EnumRegistration& operator=(const EnumRegistration&) = delete;
    ~EnumRegistration() {
        TypeInfo& info = reflect::Slot<E>();
        if (!reflect::DescribeOnce(info, &Apply, this))
            reflect::ReportLateEnum(info, name_);
    }

    EnumRegistration& Value(std::string_view name, E value) {
        values_.emplace_back(std::string(name), value);
        return *this;
    }

private:
    static void Apply(TypeInfo& info, void* context) {
        const auto& self = *static_cast<const EnumRegistration*>(context);
        reflect::Access::DescribeBasics<E>(info);
        TypeBuilder<E> builder(info);
        builder.Name(self.name_);
        if (!self.namespace_.empty())
            builder.Namespace(self.namespace_);
        for (const auto& [name, value] : self.values_)
            builder.Value(name, value);
        reflect::Access::MarkRegistered(info);
    }

    std::string name_;
    std::string namespace_;
    std::vector<std::pair<std::string, E>> values_;
};

template <class E>
EnumRegistration<E> RegisterEnum(std::string_view name, std::string_view ns = {}) {
    return EnumRegistration<E>(name, ns);
}

// Registered types only. `name` is a full name ("game.Car") or a short one ("Car"); a full match
// wins, and a short name shared by several types gives the first registered.
const TypeInfo* FindType(std::string_view name);
// Registered types that are `base` or derive from it, excluding `base`, in registration order.
std::vector<const TypeInfo*> DerivedTypes(const TypeInfo& base);
// Every registered type in registration order (the engine's built-in scalars first).
std::vector<const TypeInfo*> RegisteredTypes();

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    static_assert(std::is_enum_v<E>);
    const std::optional<std::int64_t> value = TypeOf<E>().EnumValueOf(name);
    if (!value)
        return std::nullopt;
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(*value));
}

template <class E>
std::optional<std::string_view> EnumToName(E value) {
    static_assert(std::is_enum_v<E>);
    return TypeOf<E>().EnumNameOf(
        static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

// ---------------------------------------------------------------------------------------------
// Member templates

template <class T>
InstanceRef InstanceRef::Of(T& object) {
    static_assert(!std::is_const_v<T>, "InstanceRef::Of takes a mutable object");
    return InstanceRef{&TypeOf<T>(), std::addressof(object)};
}

template <class V>
std::optional<V> PropertyInfo::GetAs(const void* instance) const {
    if (type_ != &TypeOf<V>() || !CanRead() || !instance)
        return std::nullopt;
    std::optional<V> value(std::in_place);
    get_(getter_, instance, std::addressof(*value));
    return value;
}

template <class V>
bool PropertyInfo::SetAs(void* instance, const V& value) const {
    if (type_ != &TypeOf<V>())
        return false;
    return Set(instance, std::addressof(value));
}

template <class R, class... A>
bool MethodInfo::Matches() const {
    if (return_type_ != &TypeOf<R>() || return_passing_ != PassingOf<R>())
        return false;
    if (parameters_.size() != sizeof...(A))
        return false;
    [[maybe_unused]] std::size_t i = 0;
    return ((parameters_[i].type == &TypeOf<A>() && parameters_[i++].passing == PassingOf<A>()) &&
            ...);
}

template <class R, class... A>
bool MethodInfo::MakeCallback(void* instance, std::function<R(A...)>& out) const {
    if (!instance || !Matches<R, A...>())
        return false;
    const CallFn call = call_;
    const reflect::StoredCallable* target = &target_;
    out = [call, target, instance](A... a) -> R {
        void* args[sizeof...(A) + 1] = {reflect::ArgumentPointer(a)...};
        if constexpr (std::is_void_v<R>) {
            call(*target, instance, args, nullptr);
        } else if constexpr (std::is_reference_v<R>) {
            void* address = nullptr;
            call(*target, instance, args, &address);
            return static_cast<R>(*static_cast<std::remove_reference_t<R>*>(address));
        } else {
            alignas(R) unsigned char storage[sizeof(R)];
            call(*target, instance, args, storage);
            R* made = std::launder(reinterpret_cast<R*>(storage));
            R value(std::move(*made));
            made->~R();
            return value;
        }
    };
    return true;
}

template <class B>
std::unique_ptr<B> TypeInfo::CreateAs() const {
    const TypeInfo& base = TypeOf<B>();
    if (!IsA(base))
        return nullptr;
    if constexpr (!std::has_virtual_destructor_v<B>) {
        if (this != &base)
            return nullptr;
    }
    void* instance = Create();
    if (!instance)
        return nullptr;
    return std::unique_ptr<B>(static_cast<B*>(UpcastTo(instance, base)));
}

}  // namespace engine
