/*
 * Converts bound values to text and writes it to labels and input fields. A setter prepares a
 * plain text, sends it straight to TextInternal when _format is empty, and otherwise formats it
 * first, with the plain text as fallback. The getters go the other way and read the targets in a
 * fixed order. The scratch strings are shared between setters, so a view into them lasts only
 * until the next write.
 */
#include "game/ui/ui_bind_text.h"

#include <charconv>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

namespace {

// Whole text as a decimal integer, spaces around it allowed.
bool ParseInteger(std::string_view text, int& out) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so "+7" would fail without this.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check demands that the whole text was used: " 42 " gives 42, while "12a" stops at
    // the letter and fails. A number too large for int fails through ec.
    return ec == std::errc() && ptr == text.data() + text.size();
}

void AppendElement(std::string& out, const std::string& v) {
    out += v;
}
void AppendElement(std::string& out, int v) {
    AppendDefaultText(out, static_cast<std::int64_t>(v));
}
void AppendElement(std::string& out, float v) {
    AppendDefaultText(out, v);
}

}  // namespace

void UIBindText::Reflect(engine::TypeBuilder<UIBindText>& t) {
    t.Name("UIBindText").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_inputField", &UIBindText::_inputField);
    t.Field("_toolkitInputField", &UIBindText::_toolkitInputField);
    t.Field("_text", &UIBindText::_text);
    t.Field("_packageText", &UIBindText::_packageText);
    t.Field("_onApply", &UIBindText::_onApply);
    t.Field("_showZero", &UIBindText::_showZero);
    t.Field("_format", &UIBindText::_format);
    t.Field("_cachedNumberChanged", &UIBindText::_cachedNumberChanged);
    t.Field("_autoAssignedComponents", &UIBindText::_autoAssignedComponents);
    // The properties here differ in value type, so a holder's type selects the matching one. This
    // one and IntValue are the two that can also be read back.
    t.Property("StringValue", &UIBindText::StringValue, &UIBindText::SetStringValue)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("IntValue", &UIBindText::IntValue, &UIBindText::SetIntValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("StringArrayValue", &UIBindText::SetStringArrayValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("IntArrayValue", &UIBindText::SetIntArrayValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("FloatValue", &UIBindText::SetFloatValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("FloatArrayValue", &UIBindText::SetFloatArrayValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("TweenBindStringValue", &UIBindText::SetTweenBindStringValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("TweenBindIntValue", &UIBindText::SetTweenBindIntValue)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("TimeSpanValue", &UIBindText::SetTimeSpanValue)
        .Marker<UIBindablePropertyAttribute>();
}

void UIBindText::AutoAssignComponentRefs() {
    if (_autoAssignedComponents)
        return;
    // This flag is also a registered field, so a component loaded with it set skips the lookup and
    // keeps just its authored targets.
    _autoAssignedComponents = true;
    engine::GameObject& object = CachedGO();
    if (!_inputField)
        _inputField = object.GetComponent<engine::TextInputField>();
    if (!_toolkitInputField)
        _toolkitInputField = object.GetComponent<engine::InputField>();
    if (!_text)
        _text = object.GetComponent<engine::Text>();
    if (!_packageText)
        _packageText = object.GetComponent<engine::TextLabel>();
}

void UIBindText::TextInternal(std::string_view text) {
    // Repeated here so that a write arriving before Setup still finds its targets.
    AutoAssignComponentRefs();
    if (engine::TextInputField* field = _inputField.Get())
        field->SetText(text);
    if (engine::InputField* field = _toolkitInputField.Get())
        field->SetText(text);
    if (engine::Text* label = _text.Get())
        label->SetText(text);
    if (engine::TextLabel* label = _packageText.Get())
        label->SetText(text);
    // Raised after all targets are written, so listeners read the new text.
    _onApply.Invoke();
}

void UIBindText::ShowFormatted(std::span<const TextArg> args, std::string_view plain) {
    // The result goes to text_ and not plain_, because for arrays the arguments are views into
    // plain_.
    if (FormatComposite(_format, args, text_, &problem_)) {
        TextInternal(text_);
        return;
    }
    engine::Log::Error(
        "UIBindText on '{0}': the format \"{1}\" does not fit the value ({2}); the plain value "
        "is shown",
        CachedGO().name(), _format, problem_);
    TextInternal(plain);
}

void UIBindText::SetStringValue(const std::string& value) {
    // Without this, showing 5, then "abc", then 5 again would skip the last write and leave "abc"
    // on screen.
    _cachedNumber.reset();
    if (_format.empty()) {
        TextInternal(value);
        return;
    }
    const TextArg arg(value);
    ShowFormatted({&arg, 1}, value);
}

void UIBindText::SetTweenBindStringValue(const TweenBind<std::string>& value) {
    SetStringValue(value.value);
}

void UIBindText::SetIntValue(int value) {
    // An unchanged number neither rewrites the targets nor raises _onApply. Clearing
    // _cachedNumberChanged makes every write go through.
    if (_cachedNumberChanged && _cachedNumber && *_cachedNumber == value)
        return;
    ShowInt(value);
}

void UIBindText::SetTweenBindIntValue(const TweenBind<int>& value) {
    // Goes past the check in SetIntValue, so a tweened value is written even when it equals the
    // last number.
    ShowInt(value.value);
}

void UIBindText::ShowInt(int value) {
    _cachedNumber = value;
    char buffer[16];
    std::size_t length = 0;
    // With _showZero off, a zero leaves the length at 0. The text is then empty, and a format is
    // still applied to that empty argument.
    if (_showZero || value != 0)
        length = static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr -
                                          buffer);
    const std::string_view digits(buffer, length);
    if (_format.empty()) {
        TextInternal(digits);
        return;
    }
    // The text of the number, not the number, is the argument.
    const TextArg arg(digits);
    ShowFormatted({&arg, 1}, digits);
}

void UIBindText::SetFloatValue(float value) {
    _cachedNumber.reset();
    plain_.clear();
    AppendDefaultText(plain_, value);
    if (_format.empty()) {
        TextInternal(plain_);
        return;
    }
    // The float itself is the argument here, unlike in ShowInt, and plain_ serves only as the
    // fallback.
    const TextArg arg(value);
    ShowFormatted({&arg, 1}, plain_);
}

template <class T>
void UIBindText::ShowArray(const std::vector<T>& values) {
    _cachedNumber.reset();
    plain_.clear();
    ends_.clear();
    // The values 12, 5 and 300 make plain_ "125300" and ends_ 2, 3 and 6. Without a format they
    // are shown joined like that, with no separator.
    for (const T& v : values) {
        AppendElement(plain_, v);
        ends_.push_back(plain_.size());
    }
    if (_format.empty()) {
        TextInternal(plain_);
        return;
    }
    // The element texts are the arguments; the views are made once plain_ no longer grows.
    args_.clear();
    std::size_t start = 0;
    for (std::size_t end : ends_) {
        // Each slice runs from the previous end to its own, giving "12", "5" and "300" again, so
        // the format "{0}/{1}" shows "12/5".
        args_.emplace_back(std::string_view(plain_).substr(start, end - start));
        start = end;
    }
    ShowFormatted(args_, plain_);
}

void UIBindText::SetStringArrayValue(const std::vector<std::string>& values) {
    ShowArray(values);
}

void UIBindText::SetIntArrayValue(const std::vector<int>& values) {
    ShowArray(values);
}

void UIBindText::SetFloatArrayValue(const std::vector<float>& values) {
    ShowArray(values);
}

void UIBindText::SetTimeSpanValue(const TimeSpan& value) {
    _cachedNumber.reset();
    plain_.clear();
    AppendDefaultText(plain_, value);
    if (_format.empty()) {
        TextInternal(plain_);
        return;
    }
    // Here _format is read as a time span format, not as the composite format the other setters
    // use.
    if (FormatTimeSpan(_format, value, text_, &problem_)) {
        TextInternal(text_);
        return;
    }
    engine::Log::Error(
        "UIBindText on '{0}': the time span format \"{1}\" does not fit ({2}); the plain value "
        "is shown",
        CachedGO().name(), _format, problem_);
    TextInternal(plain_);
}

// Returns the text of the first present target as displayed, formatting included, even if it is
// empty. Targets are not looked up here, so before the setup only authored ones count.
std::string UIBindText::StringValue() const {
    if (const engine::Text* label = _text.Get())
        return label->text();
    if (const engine::TextInputField* field = _inputField.Get())
        return field->text();
    if (const engine::InputField* field = _toolkitInputField.Get())
        return field->text();
    if (const engine::TextLabel* label = _packageText.Get())
        return label->text();
    return {};
}

// Unlike StringValue, a present target whose text is not an integer is passed over and the next
// one tried. A label showing "Coins 5" therefore does not count as 5.
int UIBindText::IntValue() const {
    int value = 0;
    if (const engine::Text* label = _text.Get(); label && ParseInteger(label->text(), value))
        return value;
    if (const engine::TextInputField* field = _inputField.Get();
        field && ParseInteger(field->text(), value))
        return value;
    if (const engine::InputField* field = _toolkitInputField.Get();
        field && ParseInteger(field->text(), value))
        return value;
    if (const engine::TextLabel* label = _packageText.Get();
        label && ParseInteger(label->text(), value))
        return value;
    // A literal 0, because a failed parse of "12a" has already put 12 into value.
    return 0;
}

}  // namespace com::kestrune::ui
