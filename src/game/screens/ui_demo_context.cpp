/*
 * Keeps the state behind the first demo page and answers its widgets. Widget events land in
 * handlers that push what the screen should show into the holders the layout binds to; where C++
 * code also reads the value, a plain member keeps it, starting from the same value as its holder.
 * The controller makes the context in Awake, so Demo() returns null until then.
 */
#include "game/screens/ui_demo_context.h"

#include "game/ui/value_binding_types.h"
#include "platform/serialize/component_registry.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"

UIDemoContext::UIDemoContext()
    : _Title("Binding demo"),
      _Presses(0),
      _DetailsOn(true),
      _ShowDetails(true),
      _Volume(0.5f),
      _VolumeText(0.5f),
      _Quality(1),
      _QualityName("Medium") {}

// The strings are the names the layout binds by, so a rename here has to be matched there.
void UIDemoContext::Reflect(engine::TypeBuilder<UIDemoContext>& t) {
    t.Name("UIDemoContext")
        .Namespace("com.kestrune.driftgame.ui")
        .Base<com::kestrune::ui::IContext>();
    t.Field("_Title", &UIDemoContext::_Title);
    t.Field("_Presses", &UIDemoContext::_Presses);
    t.Field("_DetailsOn", &UIDemoContext::_DetailsOn);
    t.Field("_ShowDetails", &UIDemoContext::_ShowDetails);
    t.Field("_Volume", &UIDemoContext::_Volume);
    t.Field("_VolumeText", &UIDemoContext::_VolumeText);
    t.Field("_Quality", &UIDemoContext::_Quality);
    t.Field("_QualityName", &UIDemoContext::_QualityName);
    t.Method("Pressed", &UIDemoContext::Pressed);
    t.Method("DetailsToggled", &UIDemoContext::DetailsToggled);
    t.Method("VolumeChanged", &UIDemoContext::VolumeChanged);
    t.Method("QualityChanged", &UIDemoContext::QualityChanged);
}

void UIDemoContext::Pressed() {
    _Presses.Value(++presses_);
}

void UIDemoContext::DetailsToggled(bool on) {
    _ShowDetails.Value(on);
}

void UIDemoContext::VolumeChanged(float volume) {
    // The read-out has its own holder: writing _Volume back would only push the same value into
    // the slider again.
    volume_ = volume;
    _VolumeText.Value(volume);
}

void UIDemoContext::QualityChanged(int index, std::string name) {
    // Only the plain index and the shown name follow the choice. _Quality is not written here, so
    // code that needs the current index reads quality().
    quality_ = index;
    _QualityName.Value(name);
}

void UIDemoController::Reflect(engine::TypeBuilder<UIDemoController>& t) {
    t.Name("UIDemoController")
        .Namespace("com.kestrune.driftgame.ui")
        .Base<com::kestrune::ui::UIBinding>();
    t.ReadOnlyProperty("Demo", &UIDemoController::Demo);
}

void UIDemoController::Awake() {
    // The controller's copy constructor leaves demo_ empty, so a copy gets a context of its own
    // here instead of sharing one.
    demo_ = std::make_unique<UIDemoContext>();
}

void RegisterUIDemoTypes() {
    engine::RegisterUiTypes();
    engine::RegisterUiWidgetTypes();
    com::kestrune::ui::RegisterValueBindingTypes();
    engine::RegisterType<UIDemoContext>();
    engine::RegisterComponent<UIDemoController>();
}
