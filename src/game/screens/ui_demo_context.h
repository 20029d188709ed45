#pragma once

// The UI demo screen's logic: a context with a title, a press counter, a details panel that a
// toggle shows and hides, a volume slider with its read-out and a quality drop-down with its
// name, and the controller that owns it. The layout (assets/ui/UIDemo.json) binds to it by
// name; nothing here touches a UI component.

#include <memory>
#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_binding.h"
#include "platform/reflect/reflect.h"

class UIDemoContext : public com::kestrune::ui::ContextBase<UIDemoContext> {
public:
    UIDemoContext();

    // Context to UI.
    com::kestrune::ui::ContextSetter<std::string> _Title;
    com::kestrune::ui::ContextSetter<int> _Presses;
    com::kestrune::ui::ContextSetter<bool> _DetailsOn;
    com::kestrune::ui::ContextSetter<bool> _ShowDetails;
    com::kestrune::ui::ContextSetter<float> _Volume;
    com::kestrune::ui::ContextSetter<float> _VolumeText;
    com::kestrune::ui::ContextSetter<int> _Quality;
    com::kestrune::ui::ContextSetter<std::string> _QualityName;

    // The screen's buttons and widgets.
    void Pressed();
    void DetailsToggled(bool on);
    void VolumeChanged(float volume);
    void QualityChanged(int index, std::string name);

    int presses() const { return presses_; }
    float volume() const { return volume_; }
    int quality() const { return quality_; }

    static void Reflect(engine::TypeBuilder<UIDemoContext>& t);

private:
    int presses_ = 0;
    float volume_ = 0.5f;
    int quality_ = 1;
};

// The demo screen's controller: creates the context when it is created and offers it to the
// binding map as the sub-context "Demo".
class UIDemoController : public com::kestrune::ui::UIBinding {
public:
    UIDemoController() = default;
    UIDemoController(const UIDemoController& other) : UIBinding(other) {}

    UIDemoContext* Demo() const { return demo_.get(); }

    void Awake() override;

    static void Reflect(engine::TypeBuilder<UIDemoController>& t);

private:
    std::unique_ptr<UIDemoContext> demo_;
};

// Registers the demo's types (and the UI toolkit, widgets and bindings it stands on).
void RegisterUIDemoTypes();
