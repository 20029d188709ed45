/*
 * Turns reflected methods and properties into callbacks that can be called through untyped
 * pointers. A shape is taken from the member's types, CallbackRefusal compares a method with a
 * wanted shape, and the factories then bind the member to an object's address. Invoking checks no
 * argument types, so the comparison has to come before a method is bound to a shape other than its
 * own.
 */
#include "game/ui/callback.h"

namespace com::kestrune::ui {

CallbackShape CallbackShape::OfMethod(const engine::MethodInfo& method) {
    CallbackShape shape;
    shape.result = &method.ReturnType();
    const auto parameters = method.Parameters();
    // A method with five parameters keeps its first four types and sets the flag, which makes
    // CallbackRefusal turn it down whatever the count says.
    if (parameters.size() > kMaxParameters) {
        shape.tooManyParameters = true;
        shape.count = kMaxParameters;
    } else {
        shape.count = static_cast<std::uint8_t>(parameters.size());
    }
    // Slots past count stay null, because shape equality compares the whole array.
    for (std::size_t i = 0; i < shape.count; ++i)
        shape.parameters[i] = parameters[i].type;
    return shape;
}

std::string CallbackShape::Name() const {
    std::string name = "com.kestrune.ui.Callback<";
    name += result ? result->FullName() : std::string_view("none");
    name += '(';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            name += ", ";
        name += parameters[i] ? parameters[i]->FullName() : std::string_view("?");
    }
    if (tooManyParameters)
        name += ", ...";
    name += ")>";
    return name;
}

std::optional<std::string> CallbackRefusal(const engine::MethodInfo& method,
                                           const CallbackShape& shape) {
    const auto parameters = method.Parameters();
    // Checked first so that index i below is valid in both parameter lists.
    if (shape.tooManyParameters || parameters.size() != shape.count) {
        return "the method takes " + std::to_string(parameters.size()) +
               " arguments where the callback type " + shape.Name() + " takes " +
               std::to_string(shape.count);
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Types match by the address of their TypeInfo, so there is no conversion: an int32
        // parameter does not serve a callback passing another integer type.
        if (parameters[i].type != shape.parameters[i]) {
            return "argument " + std::to_string(i) + " of the method is " +
                   std::string(parameters[i].type->FullName()) + " where the callback type " +
                   shape.Name() + " passes " + std::string(shape.parameters[i]->FullName());
        }
    }
    if (&method.ReturnType() != shape.result) {
        return "the method returns " + std::string(method.ReturnType().FullName()) +
               " where the callback type " + shape.Name() + " returns " +
               std::string(shape.result ? shape.result->FullName() : "nothing");
    }
    return std::nullopt;
}

AnyCallback AnyCallback::FromMethod(const engine::MethodInfo& method, engine::InstanceRef instance,
                                    CallbackTarget target) {
    return FromMethod(method, instance, target, CallbackShape::OfMethod(method));
}

AnyCallback AnyCallback::FromMethod(const engine::MethodInfo& method, engine::InstanceRef instance,
                                    CallbackTarget target, const CallbackShape& shape) {
    // The invoker passes on a bare address, so it must be that of the declaring type. When there
    // is none, the result is an empty callback.
    void* object = instance.As(method.DeclaringType());
    if (!object)
        return {};
    // The lambda keeps only two raw pointers, so the method description and the object must both
    // outlive the callback.
    const engine::MethodInfo* m = &method;
    return AnyCallback(shape, target, [m, object](void* result, void* const* args) {
        m->Invoke(object, args, result);
    });
}

AnyCallback AnyCallback::FromPropertySetter(const engine::PropertyInfo& property,
                                            engine::InstanceRef instance, CallbackTarget target) {
    void* object = instance.As(property.DeclaringType());
    if (!object || !property.CanWrite())
        return {};
    CallbackShape shape;
    // A setter for an int32 property gets the shape void(int32), and its invoker ignores the
    // result pointer.
    shape.result = &engine::TypeOf<void>();
    shape.parameters[0] = &property.ValueType();
    shape.count = 1;
    const engine::PropertyInfo* p = &property;
    return AnyCallback(shape, target,
                       [p, object](void*, void* const* args) { p->Set(object, args[0]); });
}

AnyCallback AnyCallback::FromPropertyGetter(const engine::PropertyInfo& property,
                                            engine::InstanceRef instance, CallbackTarget target) {
    const void* object = instance.As(property.DeclaringType());
    if (!object || !property.CanRead())
        return {};
    CallbackShape shape;
    // The count stays 0, so a typed callback with no parameters and this exact result type
    // matches.
    shape.result = &property.ValueType();
    const engine::PropertyInfo* p = &property;
    return AnyCallback(shape, target, [p, object](void* result, void* const*) {
        // With a null result the getter does not run at all, whereas FromMethod still calls its
        // method.
        if (result)
            p->Get(object, result);
    });
}

}  // namespace com::kestrune::ui
