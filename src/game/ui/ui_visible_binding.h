#pragma once

// Bindings that show or hide their own scene object:
//   UIVisibleBinding             a bool, or an integer compared with a flag value; authored
//                                events, delays through the tween service, and an optional
//                                canvas-group mode that fades instead of deactivating;
//   UIVisibleBindingSimple       the same comparisons, applied at once, nothing else;
//   UIVisibleBindingConditional  visible exactly when the integer equals its value.
// An integer arriving while the comparison mode is outside the table logs "No flag mode set" and
// changes nothing.

#include "game/ui/flag_comparison.h"
#include "game/ui/not_copied.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/authored_event.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

namespace com::kestrune::ui {

// An authored event raised with the new visibility.
using EnabledEvent = engine::AuthoredEvent<bool>;

class UIVisibleBinding : public UIBaseBinding {
public:
    enum class ComparisonMode { Equal, LessOrEqual, GreaterOrEqual, Less, Greater, NotEqual };

    // Bindable: visible = v (inverted with _negate); visible = the comparison of n with
    // flagValue (inverted with _negate).
    void SetValue(bool v);
    void SetValueInt(int n);

    float DelayIn() const { return delayIn; }
    int FlagValue() const { return flagValue; }
    bool Negate() const { return _negate; }
    // The object's canvas group, added if it has none.
    engine::CanvasGroup& CanvasVis();
    // The pending delayed change, if any.
    bool HasPendingChange() const {
        return engine::TweenManager::Current() && _activeSequence.value.IsActive();
    }

    void Setup() override;
    void Cleanup() override;

    static void Reflect(engine::TypeBuilder<UIVisibleBinding>& t);

    // Authored.
    int flagValue = 0;
    ComparisonMode _comparisonMode = ComparisonMode::Equal;
    bool _negate = false;
    EnabledEvent _onChangedVisibility;
    engine::AuthoredEvent<> _onVisible;
    engine::AuthoredEvent<> _onInvisible;
    bool _applyVisiblityAndEvent = false;
    float delayIn = 0;
    float delayOut = 0;
    bool _useCanvasGroupVis = false;
    engine::Handle<engine::CanvasGroup> _canvasGroup;

private:
    void Changed(bool visible);
    void ApplyWithDelay(bool visible);
    void ApplyNow(bool visible);
    void CancelPending();

    NotCopied<engine::Sequence> _activeSequence;
};

class UIVisibleBindingSimple : public UIBaseBinding {
public:
    enum class ComparisonMode { Equal, LessOrEqual, GreaterOrEqual, Less, Greater, NotEqual };

    // Bindable: active exactly when v differs from _negate; active exactly when the comparison of
    // n with flagValue differs from _negate.
    void SetValue(bool v);
    void SetValueFlags(int n);

    int FlagValue() const { return flagValue; }
    bool Negate() const { return _negate; }

    void Setup() override;

    static void Reflect(engine::TypeBuilder<UIVisibleBindingSimple>& t);

    int flagValue = 0;
    ComparisonMode _comparisonMode = ComparisonMode::Equal;
    bool _negate = false;
};

class UIVisibleBindingConditional : public UIBaseBinding {
public:
    // Bindable: active exactly when n equals value.
    void SetValue(int n);

    static void Reflect(engine::TypeBuilder<UIVisibleBindingConditional>& t);

    int value = 1;
};

void Reflect(engine::TypeBuilder<UIVisibleBinding::ComparisonMode>& t);
void Reflect(engine::TypeBuilder<UIVisibleBindingSimple::ComparisonMode>& t);

}  // namespace com::kestrune::ui
