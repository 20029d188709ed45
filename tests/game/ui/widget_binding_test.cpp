// Widget bindings: a holder write changes the widget, and the widget's change (from the write or
// from the user) calls the bound context method. Toggles and groups, sliders, both drop-downs,
// input fields' end of editing, interactability.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_widget_bindings.h"
#include "game/ui/value_binding_types.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::ContextBase;
using com::kestrune::ui::ContextGetter;
using com::kestrune::ui::ContextSetter;
using com::kestrune::ui::IContext;
using com::kestrune::ui::UIBaseBinding;
using com::kestrune::ui::UIBindingMap;
using engine::GameObject;
using engine::LogLevel;

// Checks widget bindings in both directions. A write to a context holder moves the widget, and the
// widget's change, whether caused by that write or by simulated input, calls a context method
// found by its name. Those methods append to one list of calls, so a test can check both the order
// and the number of reports. Widgets and bindings are created first, then given their paths and
// options, and then bound; clearing the list separates the phases of a test.
class SettingsContext : public ContextBase<SettingsContext> {
public:
    ContextSetter<bool> _Sound;
    ContextSetter<std::string> _Mode;
    ContextSetter<int> _Control;
    ContextSetter<float> _Volume;
    // Works the other way from the setters: reading it asks the bound widget for its current
    // value.
    ContextGetter<float> _VolumeShown;
    ContextSetter<int> _Quality;
    ContextSetter<bool> _Editable;
    // Shared by the methods below. Tests that loop, or that check in phases, clear it so earlier
    // calls do not count.
    std::vector<std::string> calls;

    void SoundChanged(bool on) { calls.push_back(on ? "sound on" : "sound off"); }
    // Takes the toggle's id before the state, whereas SoundChanged takes the state alone. The same
    // kind of binding serves both signatures.
    void ModeChanged(std::string id, bool on) { calls.push_back(id + (on ? " on" : " off")); }
    // std::to_string writes six decimals, so 0.5 becomes "0.500000", and the first four characters
    // give "0.50".
    void VolumeChanged(float v) { calls.push_back("volume " + std::to_string(v).substr(0, 4)); }
    void QualityChanged(int index, std::string text) {
        calls.push_back("quality " + std::to_string(index) + " " + text);
    }
    void NameEntered(const std::string& name) { calls.push_back("name " + name); }

    // Binding paths are plain strings. Fields are registered with their leading underscore and
    // addressed without it, while methods use the same name in both places.
    static void Reflect(engine::TypeBuilder<SettingsContext>& t) {
        t.Name("SettingsContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Sound", &SettingsContext::_Sound).Field("_Mode", &SettingsContext::_Mode);
        t.Field("_Control", &SettingsContext::_Control);
        t.Field("_Volume", &SettingsContext::_Volume);
        t.Field("_VolumeShown", &SettingsContext::_VolumeShown);
        t.Field("_Quality", &SettingsContext::_Quality);
        t.Field("_Editable", &SettingsContext::_Editable);
        t.Method("SoundChanged", &SettingsContext::SoundChanged);
        t.Method("ModeChanged", &SettingsContext::ModeChanged);
        t.Method("VolumeChanged", &SettingsContext::VolumeChanged);
        t.Method("QualityChanged", &SettingsContext::QualityChanged);
        t.Method("NameEntered", &SettingsContext::NameEntered);
    }
};

// Adds a canvas and a fresh settings context to the UI fixture, whose helpers make the rects and
// send clicks and keys.
class WidgetBindings : public UiFixture {
protected:
    void SetUp() override {
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        com::kestrune::ui::RegisterValueBindingTypes();
    }

    // A widget W with an image at (x, y) and, after it, its binding B with the given paths (set
    // up at once, so it finds the widget).
    template <class W, class B>
    std::pair<W*, B*> Make(const char* name, float x, float y, float w, float h,
                           const std::string& property, const std::string& method) {
        engine::RectTransform& rect = MakeRect(canvas, name, x, y, w, h);
        rect.gameObject().AddComponent<engine::Image>();
        W& widget = rect.gameObject().template AddComponent<W>();
        B& binding = rect.gameObject().template AddComponent<B>();
        // The binding was set up before it had its paths, so they take effect at Bind and must be
        // filled in by then.
        binding.propertyBindingPath.bindingPath = property;
        binding.methodBindingPath.bindingPath = method;
        return {&widget, &binding};
    }
    void Bind(std::initializer_list<UIBaseBinding*> bindings) {
        // The bindings are copied into a named vector for GrabBindings. The pointers stay owned by
        // their game objects.
        std::vector<UIBaseBinding*> list(bindings);
        UIBindingMap::GrabBindings(&settings, list);
    }

    // Created while the fixture is being constructed, which is before SetUp runs its
    // registrations.
    engine::RectTransform& canvas = MakeCanvas();
    SettingsContext settings;
};

TEST_F(WidgetBindings, AToggleFollowsItsHolderAndReportsChangesWithAndWithoutItsId) {
    auto [toggle, binding] = Make<engine::Toggle, com::kestrune::ui::UIToggleBinding>(
        "Sound", 100, 100, 50, 50, "Sound", "SoundChanged");
    auto [modeToggle, modeBinding] = Make<engine::Toggle, com::kestrune::ui::UIToggleBinding>(
        "Lanes", 300, 100, 50, 50, "Mode", "ModeChanged");
    // With an id, the toggle stands for one value of a string holder: it goes on when the holder's
    // text matches the id, and the id is passed to the context method.
    modeBinding->_id = "lanes";
    // Both toggles start off without raising a change, so the first write is a real change and the
    // list of calls starts empty.
    toggle->SetIsOnWithoutNotify(false);
    modeToggle->SetIsOnWithoutNotify(false);
    Bind({binding, modeBinding});

    settings._Sound.Value(true);
    EXPECT_TRUE(toggle->isOn());
    // The toggle covers 100 to 150 on both axes, so the click lands in its centre.
    Click({125, 125});  // the user switches it off
    EXPECT_FALSE(toggle->isOn());
    // One entry for the write and one for the click: a change that came from the holder is
    // reported once, like one made by the user.
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"sound on", "sound off"}));

    settings.calls.clear();
    settings._Mode.Value("free");  // another id: nothing
    EXPECT_FALSE(modeToggle->isOn());
    settings._Mode.Value("LANES");  // the same id in other letter case
    EXPECT_TRUE(modeToggle->isOn());
    // The text reported is the binding's own id, "lanes", and not the "LANES" that was written.
    // The earlier "free" left no entry because the toggle did not change.
    EXPECT_EQ(settings.calls, std::vector<std::string>{"lanes on"});
}

TEST_F(WidgetBindings, TheToggleGroupBinderSwitchesTheIndexedToggleAndRefusesOthers) {
    engine::RectTransform& row = MakeRect(canvas, "Controls", 0, 0, 400, 100);
    // Kept inactive while the children are built, so the binder does not collect its toggles
    // before they exist.
    row.gameObject().SetActive(false);
    auto& group = row.gameObject().AddComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        engine::RectTransform& rect = MakeRect(row, "Option", 100.0f * i, 0, 80, 80);
        rect.gameObject().AddComponent<engine::Image>();
        auto& toggle = rect.gameObject().AddComponent<engine::Toggle>();
        toggle.SetGroup(&group);
        // Toggle 0 starts on, so selecting another one must also be seen to switch this one off.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggles.push_back(&toggle);
    }
    // An inactive toggle at setup is not one of the group's.
    MakeRect(row, "Hidden", 300, 0, 80, 80).gameObject().AddComponent<engine::Toggle>();
    // Has to happen before the row is activated, because the binder looks at which toggles are
    // active when it is set up.
    row.transform().Find("Hidden")->gameObject().SetActive(false);
    auto& binder = row.gameObject().AddComponent<com::kestrune::ui::UIToggleGroupBinder>();
    binder.propertyBindingPath.bindingPath = "Control";
    // Activating the row sets up the binder, which now finds the three active options. Activating
    // it any earlier would give a shorter list.
    row.gameObject().SetActive(true);
    Bind({&binder});
    // The indexes used below depend on this count: 0 to 2 are valid, and -1 and 3 are the nearest
    // values outside.
    ASSERT_EQ(binder.Toggles().size(), 3u);

    settings._Control.Value(2);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());

    for (int bad : {-1, 3}) {
        // A new capture for each index, so the warning for -1 cannot stand in for the one for 3.
        testing_support::LogCapture log;
        settings._Control.Value(bad);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "Trying to set invalid toggle index " + std::to_string(bad)));
        // A refused index leaves the earlier selection alone: toggle 2 stays on and nothing falls
        // back to toggle 0.
        EXPECT_TRUE(toggles[2]->isOn());
        EXPECT_FALSE(toggles[0]->isOn());
    }

    // An inactive toggle is left alone.
    toggles[1]->gameObject().SetActive(false);
    // Index 1 is in range, since the toggle was active when the binder collected it. Its state is
    // looked at again on the write, so the request is dropped and toggle 2 keeps the selection.
    settings._Control.Value(1);
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
}

TEST_F(WidgetBindings, ASliderFollowsItsHolderReportsMovesAndIsReadBack) {
    auto [slider, binding] = Make<engine::Slider, com::kestrune::ui::UISliderBinding>(
        "Volume", 100, 100, 400, 40, "Volume", "VolumeChanged");
    // A second binding on the same slider, given a property path and no method. It lets
    // _VolumeShown read the slider, while the first binding writes to it and reports its moves.
    auto& reader = slider->gameObject().AddComponent<com::kestrune::ui::UISliderBinding>();
    reader.propertyBindingPath.bindingPath = "VolumeShown";
    engine::RectTransform& fill =
        MakeRect(*slider->gameObject().GetComponent<engine::RectTransform>(), "Fill", 0, 0, 0, 0);
    fill.SetAnchorMax({1, 1});
    slider->SetFillRect(&fill);
    Bind({binding, &reader});

    settings._Volume.Value(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The slider starts at x 100 and is 400 wide, so x 200 gives (200 - 100) / 400 = 0.25. The y
    // of 120 is the middle of its height.
    Click({200, 120});  // a quarter of the way along
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(settings._VolumeShown.Value(), 0.25f);
    // Two moves give two entries, so the reading binding adds no report of its own.
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"volume 0.50", "volume 0.25"}));
}

TEST_F(WidgetBindings, BothDropDownsSelectByHolderAndReportIndexAndText) {
    // Generic over the widget and binding types, so both drop-downs go through the same steps and
    // must give the same reports.
    auto run = [&](auto* dropDown, auto* binding) {
        settings.calls.clear();
        // The options come before Bind, because index 2 needs an entry to select. On the second
        // run the holder already has 2 and may replay it during binding.
        dropDown->AddOptions(std::vector<std::string>{"Low", "Medium", "High"});
        Bind({binding});
        settings._Quality.Value(2);
        EXPECT_EQ(dropDown->value(), 2);
        dropDown->SetValue(0);  // as the user choosing an item
        // The second run also expects a single "quality 2 High", although the holder had 2
        // beforehand: selecting the entry that is already selected is not reported again.
        EXPECT_EQ(settings.calls, (std::vector<std::string>{"quality 2 High", "quality 0 Low"}));
        // Removes the first drop-down before the second is made, so that it no longer answers
        // writes to the shared _Quality holder.
        engine.DestroyImmediate(dropDown->gameObject());
    };
    auto [toolkit, toolkitBinding] = Make<engine::Dropdown, com::kestrune::ui::UIDropDownBinding>(
        "Quality", 100, 300, 200, 40, "Quality", "QualityChanged");
    run(toolkit, toolkitBinding);
    auto [package, packageBinding] =
        Make<engine::TextDropdown, com::kestrune::ui::UITextPackageDropDownBinding>(
            "Quality", 100, 300, 200, 40, "Quality", "QualityChanged");
    run(package, packageBinding);
}

TEST_F(WidgetBindings, EndOfEditingCallsTheContextAndCanClearTheField) {
    for (bool clear : {false, true}) {
        settings.calls.clear();
        auto [field, binding] =
            Make<engine::InputField, com::kestrune::ui::UIInputFieldEndEditBinding>(
                "Name", 100, 100, 200, 40, "", "NameEntered");
        binding->_clearOnSubmit = clear;
        Bind({binding});
        // The field covers x 100 to 300 and y 100 to 140, so this click lands inside it. Without
        // focus the typed text would not reach it.
        Click({150, 120});  // focus
        // The text event is queued in a newly begun input frame, and the engine step after it lets
        // the field take it in before Return is pressed.
        input.BeginFrame();
        input.HandleEvent(engine::InputEvent::TextInput("Kes"));
        engine.Step(kFrame);
        Key(engine::Key::Return);
        // The method receives the typed text in both passes, so the field is cleared after the
        // call and not before it.
        EXPECT_EQ(settings.calls, std::vector<std::string>{"name Kes"});
        EXPECT_EQ(field->text(), clear ? "" : "Kes");
        // The next pass puts a new field in the same place, and the click there must reach that
        // one.
        engine.DestroyImmediate(field->gameObject());
    }
}

TEST_F(WidgetBindings, InteractibilityFollowsItsHolder) {
    auto [button, binding] = Make<engine::Selectable, com::kestrune::ui::UIInteractibleBinding>(
        "Buy", 100, 100, 50, 50, "Editable", "");
    // This binding is told which selectable it drives, and the assignment is made before binding.
    binding->_selectable = button;
    Bind({binding});
    // False comes first, so that the later true has to switch the button back on and does not
    // merely confirm its starting state.
    settings._Editable.Value(false);
    EXPECT_FALSE(button->interactable());
    settings._Editable.Value(true);
    EXPECT_TRUE(button->interactable());
}

TEST_F(WidgetBindings, AWidgetOutlivingItsBindingCallsNothing) {
    auto [slider, binding] = Make<engine::Slider, com::kestrune::ui::UISliderBinding>(
        "Volume", 100, 100, 400, 40, "Volume", "VolumeChanged");
    Bind({binding});
    // Destroys the component alone; the slider and its object live on. The binding must take its
    // listener off the slider as it goes.
    engine.DestroyImmediate(*binding);
    slider->SetValue(0.75f);
    EXPECT_TRUE(settings.calls.empty());
    // The context side is released too: the holder no longer counts as bound and keeps no link to
    // the destroyed binding.
    EXPECT_FALSE(settings._Volume.Bound());
}

}  // namespace
}  // namespace ui_test
