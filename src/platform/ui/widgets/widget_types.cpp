// What data files may say about the UI widgets.
#include "platform/ui/widgets/widget_types.h"

#include "platform/serialize/component_registry.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/selectable.h"
#include "platform/ui/widgets/slider.h"
#include "platform/ui/widgets/toggle.h"
#include "platform/ui/widgets/toggle_group.h"

namespace engine {

void Reflect(TypeBuilder<SelectableTransition>& t) {
    t.Name("SelectableTransition").Namespace("engine");
    t.Value("None", SelectableTransition::None).Value("ColorTint", SelectableTransition::ColorTint);
}

void Reflect(TypeBuilder<SelectionState>& t) {
    t.Name("SelectionState").Namespace("engine");
    t.Value("Normal", SelectionState::Normal).Value("Highlighted", SelectionState::Highlighted);
    t.Value("Pressed", SelectionState::Pressed).Value("Selected", SelectionState::Selected);
    t.Value("Disabled", SelectionState::Disabled);
}

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
    t.Name("ColorBlock").Namespace("engine");
    t.Field("normalColor", &ColorBlock::normalColor);
    t.Field("highlightedColor", &ColorBlock::highlightedColor);
    t.Field("pressedColor", &ColorBlock::pressedColor);
    t.Field("selectedColor", &ColorBlock::selectedColor);
    t.Field("disabledColor", &ColorBlock::disabledColor);
    t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    t.Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Name("Selectable").Namespace("engine").Base<Component>();
    t.Field("interactable", &Selectable::interactable_);
    t.Field("transition", &Selectable::transition_);
    t.Field("colors", &Selectable::colors_);
    t.Field("targetGraphic", &Selectable::target_graphic_);
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Name("Button").Namespace("engine").Base<Selectable>();
    t.Field("onClick", &Button::onClick);
}

void Reflect(TypeBuilder<ToggleTransition>& t) {
    t.Name("ToggleTransition").Namespace("engine");
    t.Value("None", ToggleTransition::None).Value("Fade", ToggleTransition::Fade);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Name("Toggle").Namespace("engine").Base<Selectable>();
    t.Field("isOn", &Toggle::is_on_);
    t.Field("group", &Toggle::group_);
    t.Field("graphic", &Toggle::graphic_);
    t.Field("toggleTransition", &Toggle::toggle_transition_);
    t.Field("onValueChanged", &Toggle::onValueChanged);
}

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t) {
    t.Name("ToggleGroup").Namespace("engine").Base<Component>();
    t.Field("allowSwitchOff", &ToggleGroup::allow_switch_off_);
}

void Reflect(TypeBuilder<SliderDirection>& t) {
    t.Name("SliderDirection").Namespace("engine");
    t.Value("LeftToRight", SliderDirection::LeftToRight);
    t.Value("RightToLeft", SliderDirection::RightToLeft);
    t.Value("BottomToTop", SliderDirection::BottomToTop);
    t.Value("TopToBottom", SliderDirection::TopToBottom);
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Name("Slider").Namespace("engine").Base<Selectable>();
    // Raw values: the range is applied when the slider is enabled, whatever the field order.
    t.Field("minValue", &Slider::min_value_);
    t.Field("maxValue", &Slider::max_value_);
    t.Field("wholeNumbers", &Slider::whole_numbers_);
    t.Field("value", &Slider::value_);
    t.Field("direction", &Slider::direction_);
    t.Field("fillRect", &Slider::fill_rect_);
    t.Field("handleRect", &Slider::handle_rect_);
    t.Field("onValueChanged", &Slider::onValueChanged);
}

void DropdownOption::Reflect(TypeBuilder<DropdownOption>& t) {
    t.Name("DropdownOption").Namespace("engine");
    t.Field("text", &DropdownOption::text);
    t.Field("image", &DropdownOption::image);
}

void DropdownBase::Reflect(TypeBuilder<DropdownBase>& t) {
    t.Name("DropdownBase").Namespace("engine").Base<Selectable>();
    t.Field("options", &DropdownBase::options_);
    t.Field("value", &DropdownBase::value_);
    t.Field("captionImage", &DropdownBase::caption_image_);
    t.Field("itemImage", &DropdownBase::item_image_);
    t.Field("template", &DropdownBase::template_);
    t.Field("onValueChanged", &DropdownBase::onValueChanged);
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
    t.Name("Dropdown").Namespace("engine").Base<DropdownBase>();
    t.Field("captionText", &Dropdown::caption_text_);
    t.Field("itemText", &Dropdown::item_text_);
}

void TextDropdown::Reflect(TypeBuilder<TextDropdown>& t) {
    t.Name("TextDropdown").Namespace("engine").Base<DropdownBase>();
    t.Field("captionText", &TextDropdown::caption_text_);
    t.Field("itemText", &TextDropdown::item_text_);
}

void DropdownBlocker::Reflect(TypeBuilder<DropdownBlocker>& t) {
    t.Name("DropdownBlocker").Namespace("engine").Base<Component>();
}

void Reflect(TypeBuilder<InputContentType>& t) {
    t.Name("InputContentType").Namespace("engine");
    t.Value("Standard", InputContentType::Standard);
    t.Value("IntegerNumber", InputContentType::IntegerNumber);
    t.Value("DecimalNumber", InputContentType::DecimalNumber);
}

void InputFieldBase::Reflect(TypeBuilder<InputFieldBase>& t) {
    t.Name("InputFieldBase").Namespace("engine").Base<Selectable>();
    // Raw text: content type and limit are applied when the field is enabled.
    t.Field("text", &InputFieldBase::text_);
    t.Field("characterLimit", &InputFieldBase::character_limit_);
    t.Field("contentType", &InputFieldBase::content_type_);
    t.Field("placeholder", &InputFieldBase::placeholder_);
    t.Field("caretBlinkRate", &InputFieldBase::caret_blink_rate_);
    t.Field("caretWidth", &InputFieldBase::caret_width_);
    t.Field("caretColor", &InputFieldBase::caret_color_);
    t.Field("onValueChanged", &InputFieldBase::onValueChanged);
    t.Field("onEndEdit", &InputFieldBase::onEndEdit);
    t.Field("onSubmit", &InputFieldBase::onSubmit);
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.Name("InputField").Namespace("engine").Base<InputFieldBase>();
    t.Field("textComponent", &InputField::text_component_);
}

void TextInputField::Reflect(TypeBuilder<TextInputField>& t) {
    t.Name("TextInputField").Namespace("engine").Base<InputFieldBase>();
    t.Field("textComponent", &TextInputField::text_component_);
}

void RegisterUiWidgetTypes() {
    RegisterComponent<Selectable>();
    RegisterComponent<Button>();
    RegisterComponent<Toggle>();
    RegisterComponent<ToggleGroup>();
    RegisterComponent<Slider>();
    RegisterType<DropdownBase>();
    RegisterComponent<Dropdown>();
    RegisterComponent<TextDropdown>();
    RegisterComponent<DropdownBlocker>();
    RegisterType<InputFieldBase>();
    RegisterComponent<InputField>();
    RegisterComponent<TextInputField>();
}

}  // namespace engine
