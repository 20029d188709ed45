// What data files may say about the UI widgets.
#include "platform/ui/widgets/widget_types.h"

#include "platform/serialize/component_registry.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/content_size_fitter.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/grid_layout_group.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "platform/ui/widgets/selectable.h"
#include "platform/ui/widgets/slider.h"
#include "platform/ui/widgets/toggle.h"
#include "platform/ui/widgets/toggle_group.h"

namespace engine {

// Enums are described by free Reflect functions, since an enum cannot have members; the classes
// use a static member, which may also take pointers to private fields. The strings are the
// spelling used in data files, so an enumerator can be renamed in C++ without touching the files
// as long as its string stays.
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

// Names no Base: this is a plain value with its own keys, not a component that can be added to an
// object.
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

// Button, Toggle, Slider, DropdownBase and InputFieldBase name Selectable as their Base, so the
// keys and methods they share are described once, here. A key added or renamed here concerns all
// of those widgets.
void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Name("Selectable").Namespace("engine").Base<Component>();
    // Field binds the member itself, so a value from a file is stored without running
    // SetInteractable. Work that a setter does beyond storing has to happen again when the
    // component is enabled.
    t.Field("interactable", &Selectable::interactable_);
    t.Field("transition", &Selectable::transition_);
    t.Field("colors", &Selectable::colors_);
    t.Field("targetGraphic", &Selectable::target_graphic_);
    // Methods authored events may call.
    t.Method("Select", &Selectable::Select);
    // The same setting as the "interactable" key, but through the setter, for changes made by an
    // event while the UI is running.
    t.Method("SetInteractable", &Selectable::SetInteractable);
}

// Adds just the event to what Selectable describes. The event is a field like any other, so its
// listeners are authored in the layout along with the button.
void Button::Reflect(TypeBuilder<Button>& t) {
    t.Name("Button").Namespace("engine").Base<Selectable>();
    t.Field("onClick", &Button::onClick);
}

// With None, Toggle::Set changes the graphic over 0 seconds; with Fade it takes kFadeSeconds.
void Reflect(TypeBuilder<ToggleTransition>& t) {
    t.Name("ToggleTransition").Namespace("engine");
    t.Value("None", ToggleTransition::None).Value("Fade", ToggleTransition::Fade);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Name("Toggle").Namespace("engine").Base<Selectable>();
    // Stored without telling the group or raising the event; Toggle::OnEnable catches up with the
    // group. If A and B are both authored on in one active group and A is enabled first, B's
    // OnEnable switches A off and A raises its event.
    t.Field("isOn", &Toggle::is_on_);
    // Only the chosen group is authored. joined_, the group the toggle is registered with, is
    // run-time state that OnEnable fills in, so it has no key.
    t.Field("group", &Toggle::group_);
    t.Field("graphic", &Toggle::graphic_);
    t.Field("toggleTransition", &Toggle::toggle_transition_);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
    t.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

// The list of toggles has no key: membership is authored on the toggle, through its "group"
// reference, and each toggle registers itself when enabled. The Base is Component because a group
// is not itself something to press or select.
void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t) {
    t.Name("ToggleGroup").Namespace("engine").Base<Component>();
    t.Field("allowSwitchOff", &ToggleGroup::allow_switch_off_);
}

// The direction decides both the axis and which end is the start, so one enum covers what would
// otherwise be two settings.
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
    // If this went through SetValue, the order of keys would matter: a value of 5 read before a
    // maxValue of 10 would be clamped to the default maximum of 1. Stored raw, 5 survives, and
    // value() clamps it to the range in force when it is read.
    t.Field("value", &Slider::value_);
    t.Field("direction", &Slider::direction_);
    t.Field("fillRect", &Slider::fill_rect_);
    t.Field("handleRect", &Slider::handle_rect_);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Method("SetValue", &Slider::SetValue);
    // Lets an event move the slider without onValueChanged being raised in turn.
    t.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

// A plain value without a Base, like ColorBlock; one entry of a dropdown's choices.
void DropdownOption::Reflect(TypeBuilder<DropdownOption>& t) {
    t.Name("DropdownOption").Namespace("engine");
    t.Field("text", &DropdownOption::text);
    t.Field("image", &DropdownOption::image);
}

// What both kinds of dropdown share. The keys "captionText" and "itemText" are missing on purpose:
// each derived class binds them to members of its own.
void DropdownBase::Reflect(TypeBuilder<DropdownBase>& t) {
    t.Name("DropdownBase").Namespace("engine").Base<Selectable>();
    t.Field("options", &DropdownBase::options_);
    t.Field("value", &DropdownBase::value_);
    t.Field("captionImage", &DropdownBase::caption_image_);
    t.Field("itemImage", &DropdownBase::item_image_);
    // The key may be a C++ keyword because it is only a string; the member needs the trailing
    // underscore to compile.
    t.Field("template", &DropdownBase::template_);
    t.Field("onValueChanged", &DropdownBase::onValueChanged);
    t.Method("Show", &DropdownBase::Show);
    t.Method("Hide", &DropdownBase::Hide);
    t.Method("SetValue", &DropdownBase::SetValue);
    t.Method("SetValueWithoutNotify", &DropdownBase::SetValueWithoutNotify);
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
    t.Name("Dropdown").Namespace("engine").Base<DropdownBase>();
    t.Field("captionText", &Dropdown::caption_text_);
    t.Field("itemText", &Dropdown::item_text_);
}

// Uses the same two keys as Dropdown for its own members. The classes are siblings under
// DropdownBase, so a change to the keys of one has to be repeated in the other to keep them alike.
void TextDropdown::Reflect(TypeBuilder<TextDropdown>& t) {
    t.Name("TextDropdown").Namespace("engine").Base<DropdownBase>();
    t.Field("captionText", &TextDropdown::caption_text_);
    t.Field("itemText", &TextDropdown::item_text_);
}

// Has no keys, so a file can name the type but set nothing on it.
void DropdownBlocker::Reflect(TypeBuilder<DropdownBlocker>& t) {
    t.Name("DropdownBlocker").Namespace("engine").Base<Component>();
}

void Reflect(TypeBuilder<InputContentType>& t) {
    t.Name("InputContentType").Namespace("engine");
    t.Value("Standard", InputContentType::Standard);
    t.Value("IntegerNumber", InputContentType::IntegerNumber);
    t.Value("DecimalNumber", InputContentType::DecimalNumber);
}

// Shared by InputField and TextInputField, which each add only "textComponent". The three events
// and the two methods are therefore authored the same way for both.
void InputFieldBase::Reflect(TypeBuilder<InputFieldBase>& t) {
    t.Name("InputFieldBase").Namespace("engine").Base<Selectable>();
    // Raw text: content type and limit are applied when the field is enabled.
    t.Field("text", &InputFieldBase::text_);
    // Bound directly, so reading the limit after the text does not shorten the text at that
    // moment, and the two keys may come in either order.
    t.Field("characterLimit", &InputFieldBase::character_limit_);
    t.Field("contentType", &InputFieldBase::content_type_);
    t.Field("placeholder", &InputFieldBase::placeholder_);
    t.Field("caretBlinkRate", &InputFieldBase::caret_blink_rate_);
    t.Field("caretWidth", &InputFieldBase::caret_width_);
    t.Field("caretColor", &InputFieldBase::caret_color_);
    t.Field("onValueChanged", &InputFieldBase::onValueChanged);
    t.Field("onEndEdit", &InputFieldBase::onEndEdit);
    t.Field("onSubmit", &InputFieldBase::onSubmit);
    t.Method("ActivateInputField", &InputFieldBase::ActivateInputField);
    t.Method("DeactivateInputField", &InputFieldBase::DeactivateInputField);
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.Name("InputField").Namespace("engine").Base<InputFieldBase>();
    t.Field("textComponent", &InputField::text_component_);
}

// The same key as in InputField, bound to this class's own member; keep the two spelled alike.
void TextInputField::Reflect(TypeBuilder<TextInputField>& t) {
    t.Name("TextInputField").Namespace("engine").Base<InputFieldBase>();
    t.Field("textComponent", &TextInputField::text_component_);
}

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
    t.Name("LayoutElement").Namespace("engine").Base<Component>();
    t.Field("ignoreLayout", &LayoutElement::ignore_layout_);
    t.Field("minWidth", &LayoutElement::min_width_);
    t.Field("minHeight", &LayoutElement::min_height_);
    t.Field("preferredWidth", &LayoutElement::preferred_width_);
    t.Field("preferredHeight", &LayoutElement::preferred_height_);
    t.Field("flexibleWidth", &LayoutElement::flexible_width_);
    t.Field("flexibleHeight", &LayoutElement::flexible_height_);
    t.Field("layoutPriority", &LayoutElement::layout_priority_);
}

// Adds no keys of its own. It is described because LayoutGroup and ContentSizeFitter name it as
// their Base.
void LayoutController::Reflect(TypeBuilder<LayoutController>& t) {
    t.Name("LayoutController").Namespace("engine").Base<Component>();
}

// Field returns the builder, as Value does, so calls can be chained in pairs.
void RectOffset::Reflect(TypeBuilder<RectOffset>& t) {
    t.Name("RectOffset").Namespace("engine");
    t.Field("left", &RectOffset::left).Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
}

// Padding and alignment reach the horizontal, vertical and grid groups from here, so those classes
// do not list them again.
void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    t.Name("LayoutGroup").Namespace("engine").Base<LayoutController>();
    t.Field("padding", &LayoutGroup::padding_);
    t.Field("childAlignment", &LayoutGroup::child_alignment_);
}

// The keys put "child" first while the members do not; the strings are what layouts depend on.
// Both directions take all five keys, and the two classes below add none.
void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
    t.Name("HorizontalOrVerticalLayoutGroup").Namespace("engine").Base<LayoutGroup>();
    t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_);
    t.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::force_expand_width_);
    t.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::force_expand_height_);
    t.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::control_width_);
    t.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::control_height_);
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.Name("HorizontalLayoutGroup").Namespace("engine").Base<HorizontalOrVerticalLayoutGroup>();
}

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t) {
    t.Name("VerticalLayoutGroup").Namespace("engine").Base<HorizontalOrVerticalLayoutGroup>();
}

void Reflect(TypeBuilder<GridCorner>& t) {
    t.Name("GridCorner").Namespace("engine");
    t.Value("UpperLeft", GridCorner::UpperLeft).Value("UpperRight", GridCorner::UpperRight);
    t.Value("LowerLeft", GridCorner::LowerLeft).Value("LowerRight", GridCorner::LowerRight);
}

void Reflect(TypeBuilder<GridAxis>& t) {
    t.Name("GridAxis").Namespace("engine");
    t.Value("Horizontal", GridAxis::Horizontal).Value("Vertical", GridAxis::Vertical);
}

void Reflect(TypeBuilder<GridConstraint>& t) {
    t.Name("GridConstraint").Namespace("engine");
    t.Value("Flexible", GridConstraint::Flexible);
    t.Value("FixedColumnCount", GridConstraint::FixedColumnCount);
    t.Value("FixedRowCount", GridConstraint::FixedRowCount);
}

// Derives from LayoutGroup directly, not from the horizontal-or-vertical class, so it needs a
// "spacing" key of its own and has none of the childForceExpand or childControl keys.
void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Name("GridLayoutGroup").Namespace("engine").Base<LayoutGroup>();
    t.Field("startCorner", &GridLayoutGroup::start_corner_);
    t.Field("startAxis", &GridLayoutGroup::start_axis_);
    t.Field("cellSize", &GridLayoutGroup::cell_size_);
    t.Field("spacing", &GridLayoutGroup::spacing_);
    t.Field("constraint", &GridLayoutGroup::constraint_);
    // Through the setter: a count below 1 would divide by zero when placing cells.
    t.Property("constraintCount", &GridLayoutGroup::constraintCount,
               &GridLayoutGroup::SetConstraintCount);
}

void Reflect(TypeBuilder<FitMode>& t) {
    t.Name("FitMode").Namespace("engine");
    t.Value("Unconstrained", FitMode::Unconstrained).Value("MinSize", FitMode::MinSize);
    t.Value("PreferredSize", FitMode::PreferredSize);
}

// The Base is LayoutController rather than LayoutGroup, so padding and childAlignment are not keys
// here.
void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
    t.Name("ContentSizeFitter").Namespace("engine").Base<LayoutController>();
    t.Field("horizontalFit", &ContentSizeFitter::horizontal_);
    t.Field("verticalFit", &ContentSizeFitter::vertical_);
}

void Reflect(TypeBuilder<ScrollMovementType>& t) {
    t.Name("ScrollMovementType").Namespace("engine");
    t.Value("Unrestricted", ScrollMovementType::Unrestricted);
    t.Value("Elastic", ScrollMovementType::Elastic).Value("Clamped", ScrollMovementType::Clamped);
}

// Derives from Component, not Selectable, so a scroll view has no "interactable", "transition" or
// "colors" keys. "movementType" is bound to movement_; the other keys follow their members' names.
void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Name("ScrollRect").Namespace("engine").Base<Component>();
    t.Field("content", &ScrollRect::content_);
    t.Field("viewport", &ScrollRect::viewport_);
    t.Field("horizontal", &ScrollRect::horizontal_);
    t.Field("vertical", &ScrollRect::vertical_);
    t.Field("movementType", &ScrollRect::movement_);
    t.Field("elasticity", &ScrollRect::elasticity_);
    t.Field("inertia", &ScrollRect::inertia_);
    t.Field("decelerationRate", &ScrollRect::deceleration_rate_);
    t.Field("scrollSensitivity", &ScrollRect::scroll_sensitivity_);
    t.Field("onValueChanged", &ScrollRect::onValueChanged);
    t.Method("StopMovement", &ScrollRect::StopMovement);
}

// The five types passed to RegisterType are the ones that serve here as a Base for others; the
// widgets meant to be placed on objects go through RegisterComponent. Selectable is both a Base
// and a component. Each base registered here comes before the types that name it, an order to keep
// when adding a widget. A Reflect function alone is not enough: a new widget needs its line here
// too.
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
    RegisterComponent<ScrollRect>();
    RegisterComponent<LayoutElement>();
    RegisterType<LayoutController>();
    RegisterType<LayoutGroup>();
    RegisterType<HorizontalOrVerticalLayoutGroup>();
    RegisterComponent<HorizontalLayoutGroup>();
    RegisterComponent<VerticalLayoutGroup>();
    RegisterComponent<GridLayoutGroup>();
    RegisterComponent<ContentSizeFitter>();
}

}  // namespace engine
