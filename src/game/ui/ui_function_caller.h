#pragma once

// UIFunctionCaller: the general-purpose method binding for authored events. Its method path
// names a context method; of its seven OnAction overloads, the one whose parameters equal that
// method's decides what it calls. Authored events (a button's onClick, a toggle's change) then
// call OnAction on it; an overload of another shape does nothing. The OnAnimationEvent relays
// call the OnAction of their parameter type.

#include <string>

#include "game/ui/context.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UIFunctionCaller : public UIBaseBinding {
public:
    void OnAction() { InvokeCallback(); }
    void OnAction(IContext* context) { InvokeCallback(context); }
    void OnAction(bool value) { InvokeCallback(value); }
    void OnAction(int value) { InvokeCallback(value); }
    void OnAction(float value) { InvokeCallback(value); }
    void OnAction(std::string value) { InvokeCallback(std::move(value)); }
    void OnAction(engine::GameObject* object) { InvokeCallback(object); }

    void OnAnimationEventString(std::string value) { OnAction(std::move(value)); }
    void OnAnimationEventInt(int value) { OnAction(value); }
    void OnAnimationEventFloat(float value) { OnAction(value); }
    void OnAnimationEventBool(bool value) { OnAction(value); }

    static void Reflect(engine::TypeBuilder<UIFunctionCaller>& t) {
        using Self = UIFunctionCaller;
        t.Name("UIFunctionCaller").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
        t.Method("OnAction", static_cast<void (Self::*)()>(&Self::OnAction))
            .Marker<UIBindableMethodAttribute>();
        t.Method("OnAction", static_cast<void (Self::*)(IContext*)>(&Self::OnAction))
            .Marker<UIBindableMethodAttribute>();
        t.Method("OnAction", static_cast<void (Self::*)(bool)>(&Self::OnAction))
            .Marker<UIBindableMethodAttribute>();
        t.Method("OnAction", static_cast<void (Self::*)(int)>(&Self::OnAction))
            .Marker<UIBindableMethodAttribute>();
        t.Method("OnAction", static_cast<void (Self::*)(float)>(&Self::OnAction))
            .Marker<UIBindableMethodAttribute>();
        t.Method("OnAction", static_cast<void (Self::*)(std::string)>(&Self::OnAction))
            .Marker<UIBindableMethodAttribute>();
        t.Method("OnAction", static_cast<void (Self::*)(engine::GameObject*)>(&Self::OnAction))
            .Marker<UIBindableMethodAttribute>();
        t.Method("OnAnimationEventString", &Self::OnAnimationEventString);
        t.Method("OnAnimationEventInt", &Self::OnAnimationEventInt);
        t.Method("OnAnimationEventFloat", &Self::OnAnimationEventFloat);
        t.Method("OnAnimationEventBool", &Self::OnAnimationEventBool);
    }
};

}  // namespace com::kestrune::ui
