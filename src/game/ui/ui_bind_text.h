#pragma once

// UIBindText: shows a holder's value as text and reads text back. Targets are the text labels
// and input fields of the toolkit and of the text package; those not authored are taken from the
// component's own object. Each write sets the text of every present target, then raises
// _onApply.
//
// Formats: _format is a composite format ("{0}", "Coins {0:N0}", "{0}/{1}"; see text_format.h).
// A format that does not fit the value is logged as an error and the plain value is shown, so a
// holder write never fails because of an authored format.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/text_format.h"
#include "game/ui/time_span.h"
#include "game/ui/tween_bind.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets/input_field.h"

namespace com::kestrune::ui {

class UIBindText : public UIBaseBinding {
public:
    // Bindable properties.
    void SetStringValue(const std::string& value);
    std::string StringValue() const;
    void SetIntValue(int value);
    int IntValue() const;
    void SetStringArrayValue(const std::vector<std::string>& values);
    void SetIntArrayValue(const std::vector<int>& values);
    void SetFloatValue(float value);
    void SetFloatArrayValue(const std::vector<float>& values);
    void SetTweenBindStringValue(const TweenBind<std::string>& value);
    void SetTweenBindIntValue(const TweenBind<int>& value);
    void SetTimeSpanValue(const TimeSpan& value);

    // Once: every target not authored is taken from the component's own object.
    void AutoAssignComponentRefs();

    void Setup() override { AutoAssignComponentRefs(); }

    static void Reflect(engine::TypeBuilder<UIBindText>& t);

    // Authored.
    engine::Handle<engine::TextInputField> _inputField;
    engine::Handle<engine::InputField> _toolkitInputField;
    engine::Handle<engine::Text> _text;
    engine::Handle<engine::TextLabel> _packageText;
    engine::AuthoredEvent<> _onApply;
    bool _showZero = true;
    std::string _format;
    bool _cachedNumberChanged = true;
    bool _autoAssignedComponents = false;

    // The last integer shown through IntValue; a text written any other way forgets it.
    std::optional<int> _cachedNumber;

private:
    // Shows `text` on every present target, then raises _onApply.
    void TextInternal(std::string_view text);
    void ShowInt(int value);
    // The format applied to args, or `plain` (with an error) when the format does not fit.
    void ShowFormatted(std::span<const TextArg> args, std::string_view plain);
    // Element texts joined into plain_, one TextArg per element viewing its slice.
    template <class T>
    void ShowArray(const std::vector<T>& values);

    // Scratch texts, reused so that steady writes do not allocate.
    std::string text_;
    std::string plain_;
    std::string problem_;
    std::vector<std::size_t> ends_;
    std::vector<TextArg> args_;
};

}  // namespace com::kestrune::ui
