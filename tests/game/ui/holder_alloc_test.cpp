// Holder writes reach every bound component without allocating (own executable: it counts the
// program's heap allocations).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/tween_bind.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::TweenBind;

// Shows a float and a tween request; bindable like the real components.
class GaugeBinding : public UIBaseBinding {
public:
    float fill = 0;
    int fills = 0;
    void SetFill(float v) {
        fill = v;
        ++fills;
    }
    // Forwards to SetFill, so fills counts deliveries from either holder and the test can check
    // both kinds of gauge in one way.
    void SetTween(const TweenBind<float>& v) { SetFill(v.value); }
    static void Reflect(engine::TypeBuilder<GaugeBinding>& t) {
        t.Name("GaugeBinding").Namespace("ui_test").Base<UIBaseBinding>();
        t.WriteOnlyProperty("Fill", &GaugeBinding::SetFill)
            .Marker<com::kestrune::ui::UIBindablePropertyAttribute>();
        t.WriteOnlyProperty("Tween", &GaugeBinding::SetTween)
            .Marker<com::kestrune::ui::UIBindablePropertyAttribute>();
    }
};

class Gauges : public ContextBase<Gauges> {
public:
    ContextSetter<float> _Fill;
    ContextSetter<TweenBind<float>> _Tween;
    ContextSetter<std::string> _Label{"start"};
    ContextSetter<int> _Coins;
    static void Reflect(engine::TypeBuilder<Gauges>& t) {
        t.Name("Gauges").Namespace("ui_test").Base<IContext>();
        t.Field("_Fill", &Gauges::_Fill).Field("_Tween", &Gauges::_Tween);
        t.Field("_Label", &Gauges::_Label).Field("_Coins", &Gauges::_Coins);
    }
};

class HolderAllocations : public testing_support::EngineFixture {};

TEST_F(HolderAllocations, WritesToBoundHoldersDoNotAllocate) {
    Gauges gauges;
    std::vector<UIBaseBinding*> bindings;
    std::vector<GaugeBinding*> fills;
    for (int i = 0; i < 10; ++i) {
        // Odd turns make a Fill gauge and a Label text, even turns a Tween gauge and a Coins text,
        // so each of the four holders feeds five components.
        fills.push_back(&MakeBinding<GaugeBinding>(i % 2 ? "Fill" : "Tween"));
        bindings.push_back(fills.back());
        auto& label = MakeBinding<TextBinding>(i % 2 ? "Label" : "Coins");
        // Room for 32 characters up front lets later short texts and frame numbers be stored
        // without the string growing inside the counted window.
        label.text.reserve(32);
        bindings.push_back(&label);
    }
    com::kestrune::ui::UIBindingMap::GrabBindings(&gauges, bindings);
    // Warm up: the text doubles keep a log of writes, which grows; give it room.
    for (UIBaseBinding* b : bindings) {
        if (b->Type().IsA(engine::TypeOf<TextBinding>()))
            static_cast<TextBinding*>(b)->writes.reserve(64);
    }

    // Counting starts only here, after the components are made, bound and given their capacity, so
    // the total covers just the eighty holder writes below.
    testing_support::AllocationWindow window;
    for (int frame = 0; frame < 20; ++frame) {
        gauges._Fill.Value(static_cast<float>(frame));
        // The tween request has the same arguments on each frame, yet 20 deliveries are expected,
        // so a repeated value must still be passed on.
        gauges._Tween.Value(TweenBind<float>::Get(0.5f, true, 2.0f));
        gauges._Label.Value("short");
        gauges._Coins.Value(frame);
    }
    EXPECT_EQ(window.Allocations(), 0u);
    // One delivery per frame gives 20. Binding itself must add none, as neither the fill nor the
    // tween holder was given a value beforehand.
    for (GaugeBinding* g : fills)
        EXPECT_EQ(g->fills, 20);
}

}  // namespace
}  // namespace ui_test
