// Steady holder writes to the value bindings do not allocate: texts with and without formats on
// real labels, visibility, sliders (own executable: it counts the program's heap allocations).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_bind_text.h"
#include "game/ui/ui_visible_binding.h"
#include "game/ui/value_binding_types.h"
#include "platform/ui/text.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::ContextBase;
using com::kestrune::ui::ContextSetter;
using com::kestrune::ui::IContext;
using com::kestrune::ui::UIBaseBinding;

// Holders for the values written in every round: numbers for the labels, and a flag and a stage
// number for the two visibility bindings.
class HudContext : public ContextBase<HudContext> {
public:
    ContextSetter<int> _Score;
    ContextSetter<float> _Speed;
    ContextSetter<std::vector<int>> _Lap;
    ContextSetter<bool> _Visible;
    ContextSetter<int> _Stage;

    static void Reflect(engine::TypeBuilder<HudContext>& t) {
        t.Name("HudContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Score", &HudContext::_Score).Field("_Speed", &HudContext::_Speed);
        t.Field("_Lap", &HudContext::_Lap).Field("_Visible", &HudContext::_Visible);
        t.Field("_Stage", &HudContext::_Stage);
    }
};

class ValueAllocations : public testing_support::EngineFixture {
protected:
    void SetUp() override { com::kestrune::ui::RegisterValueBindingTypes(); }

    // Adds a label and its binding to two lists in step, so labels[i] belongs to the i-th call.
    // Nothing is bound yet; the test hands the whole list to GrabBindings at once.
    com::kestrune::ui::UIBindText& Label(const char* path, const char* format) {
        engine::GameObject& object = engine::GameObject::Create("Label");
        labels.push_back(&object.AddComponent<engine::Text>());
        auto& text = object.AddComponent<com::kestrune::ui::UIBindText>();
        text.propertyBindingPath.bindingPath = path;
        text._format = format;
        bindings.push_back(&text);
        return text;
    }

    std::vector<UIBaseBinding*> bindings;
    std::vector<engine::Text*> labels;
};

TEST_F(ValueAllocations, SteadyWritesDoNotAllocate) {
    HudContext hud;
    // Score and Speed each drive one label with a format and one without, so a single write runs
    // through both ways of making the text.
    Label("Score", "");
    Label("Score", "Score {0:D6}");
    Label("Speed", "{0:0.0} km/h");
    Label("Speed", "");
    Label("Lap", "Lap {0}/{1}");
    auto& visible =
        engine::GameObject::Create("Panel").AddComponent<com::kestrune::ui::UIVisibleBinding>();
    visible.propertyBindingPath.bindingPath = "Visible";
    auto& stage =
        engine::GameObject::Create("Stage").AddComponent<com::kestrune::ui::UIVisibleBinding>();
    stage.propertyBindingPath.bindingPath = "Stage";
    // The stage number runs from 0 to 3, so with a limit of 2 the object is hidden for two rounds
    // and shown for the next two. The switching itself is thereby measured too.
    stage._comparisonMode = com::kestrune::ui::UIVisibleBinding::ComparisonMode::GreaterOrEqual;
    stage.flagValue = 2;
    bindings.push_back(&visible);
    bindings.push_back(&stage);
    com::kestrune::ui::UIBindingMap::GrabBindings(&hud, bindings);

    // Created once and changed in place, because a new vector in each round would allocate by
    // itself and spoil the count.
    std::vector<int> lap{1, 3};
    // One round first, so that every text has grown to its size.
    auto round = [&](int i) {
        // Starting at 100000 keeps the score at six digits through all rounds, so its text never
        // outgrows the size reached in the first one. The speed likewise stays between 88.5 and
        // 97.5.
        hud._Score.Value(100000 + i);
        hud._Speed.Value(88.5f + static_cast<float>(i % 10));
        lap[0] = 1 + i % 3;
        hud._Lap.Value(lap);
        hud._Visible.Value(i % 2 == 0);
        hud._Stage.Value(i % 4);
    };
    round(0);
    // Opened only after the first round, so the growth of the texts and the setup are not counted.
    // Whatever allocates inside the loop is counted, including code added to round.
    testing_support::AllocationWindow window;
    for (int i = 1; i < 200; ++i)
        round(i);
    EXPECT_EQ(window.Allocations(), 0u);
    // The last round has i = 199: the score is 100199, the speed 88.5 + 9 = 97.5, the lap 1 + 199
    // % 3 = 2, the flag false because 199 is odd, and the stage 199 % 4 = 3, which is at least 2.
    // These checks prove that the writes really arrived and were not merely skipped.
    EXPECT_EQ(labels[0]->text(), "100199");
    EXPECT_EQ(labels[1]->text(), "Score 100199");
    EXPECT_EQ(labels[2]->text(), "97.5 km/h");
    EXPECT_EQ(labels[4]->text(), "Lap 2/3");
    EXPECT_FALSE(visible.gameObject().activeSelf());
    EXPECT_TRUE(stage.gameObject().activeSelf());
}

}  // namespace
}  // namespace ui_test
