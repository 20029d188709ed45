// The text binding on the toolkit's and the text package's labels: number texts, formats and
// their fallback, arrays, time spans, the integer cache, targets and read-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_bind_text.h"
#include "game/ui/value_binding_types.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets/input_field.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::BindUtils;
using com::kestrune::ui::ContextBase;
using com::kestrune::ui::ContextGetter;
using com::kestrune::ui::ContextSetter;
using com::kestrune::ui::IContext;
using com::kestrune::ui::TimeSpan;
using com::kestrune::ui::TweenBind;
using com::kestrune::ui::UIBindingMap;
using com::kestrune::ui::UIBindText;
using engine::GameObject;
using engine::LogLevel;

// One holder for each kind of value the text binding takes. The setters carry values from the
// context to the label; the two getters go the other way and read the label back.
class ScoreContext : public ContextBase<ScoreContext> {
public:
    ContextSetter<int> _Coins;
    ContextSetter<std::string> _Title;
    ContextSetter<float> _Speed;
    ContextSetter<std::vector<int>> _Progress;
    ContextSetter<std::vector<float>> _Times;
    ContextSetter<std::vector<std::string>> _Words;
    ContextSetter<TimeSpan> _Timer;
    ContextSetter<TweenBind<int>> _Score;
    ContextSetter<TweenBind<std::string>> _Caption;
    ContextGetter<std::string> _Typed;
    ContextGetter<int> _TypedNumber;

    static void Reflect(engine::TypeBuilder<ScoreContext>& t) {
        t.Name("ScoreContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Coins", &ScoreContext::_Coins).Field("_Title", &ScoreContext::_Title);
        t.Field("_Speed", &ScoreContext::_Speed).Field("_Progress", &ScoreContext::_Progress);
        t.Field("_Times", &ScoreContext::_Times).Field("_Words", &ScoreContext::_Words);
        t.Field("_Timer", &ScoreContext::_Timer).Field("_Score", &ScoreContext::_Score);
        t.Field("_Caption", &ScoreContext::_Caption).Field("_Typed", &ScoreContext::_Typed);
        t.Field("_TypedNumber", &ScoreContext::_TypedNumber);
    }
};

class TextBindings : public testing_support::EngineFixture {
protected:
    void SetUp() override { com::kestrune::ui::RegisterValueBindingTypes(); }

    // A label with a text binding on the same (inactive until bound) object; counts the texts
    // shown through _onApply.
    UIBindText& Make(const std::string& path, const std::string& format = {}) {
        // The object is inactive while it is put together, so when the binding is set up on
        // activation its label, path and format are already there. The member label moves to the
        // newest object with each call, and the listener reads that member, so shown records the
        // newest label's text whichever binding fired.
        GameObject& object = GameObject::Create("Label");
        object.SetActive(false);
        label = &object.AddComponent<engine::Text>();
        UIBindText& binding = object.AddComponent<UIBindText>();
        binding.propertyBindingPath.bindingPath = path;
        binding._format = format;
        binding._onApply.AddListener([this] { shown.push_back(label->text()); });
        object.SetActive(true);
        return binding;
    }
    // Binds one binding to the shared score. Its holders keep their values between calls, so a
    // binding made later on a path that has been written gets the old value at once.
    void Bind(UIBindText& binding) {
        std::vector<com::kestrune::ui::UIBaseBinding*> list{&binding};
        UIBindingMap::GrabBindings(&score, list);
    }

    ScoreContext score;
    engine::Text* label = nullptr;
    std::vector<std::string> shown;
};

// With the cache on, the second 5 is dropped and two texts are recorded; with it off, all three
// are. In the second round the replayed value is 6, so the first 5 is a real change there.
TEST_F(TextBindings, RepeatedIntegersAreSkippedUnlessTheCacheIsOff) {
    for (bool cache : {true, false}) {
        UIBindText& binding = Make("Coins");
        binding._cachedNumberChanged = cache;
        Bind(binding);
        shown.clear();  // the second time round the holder replays its value
        for (int v : {5, 5, 6})
            score._Coins.Value(v);
        const std::vector<std::string> expected =
            cache ? std::vector<std::string>{"5", "6"} : std::vector<std::string>{"5", "5", "6"};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(label->text(), "6");
        // The label must go before the next round, or its binding would still listen to _Coins and
        // add its own entries to shown.
        engine.DestroyImmediate(binding.gameObject());
    }
}

TEST_F(TextBindings, AValueWrittenBeforeBindingShowsAtBindTime) {
    score._Coins.Value(5);
    UIBindText& binding = Make("Coins");
    Bind(binding);
    EXPECT_EQ(label->text(), "5");
    // The value passed on at bind time fills the cache too, just as a later write would.
    EXPECT_EQ(binding._cachedNumber, 5);
}

// Only the argument becomes empty, not the whole text: 0 turns "x{0}" into "x", and 12 gives
// "x12".
TEST_F(TextBindings, ZeroWithShowZeroOffIsEmptyTextInsideTheFormat) {
    UIBindText& binding = Make("Coins", "x{0}");
    binding._showZero = false;
    Bind(binding);
    score._Coins.Value(0);
    EXPECT_EQ(label->text(), "x");
    score._Coins.Value(12);
    EXPECT_EQ(label->text(), "x12");
}

TEST_F(TextBindings, ValuesOfEveryKindWithAndWithoutFormats) {
    struct Case {
        const char* path;
        const char* format;
        void (*write)(ScoreContext&);
        const char* text;
    };
    // Without a format the elements of an array are joined with nothing between them, so 1.5 and 2
    // read "1.52"; with one, each element is an argument of its own. A timer's format is itself a
    // time span pattern and has no {0}. The D4 row stays "42" because the integer reaches the
    // format as text, and number patterns leave texts alone.
    const Case cases[] = {
        {"Times", "",
         [](ScoreContext& s) {
             s._Times.Value({1.5f, 2.0f});
         },
         "1.52"},
        {"Times", "{0} then {1}",
         [](ScoreContext& s) {
             s._Times.Value({1.5f, 2.0f});
         },
         "1.5 then 2"},
        {"Progress", "",
         [](ScoreContext& s) {
             s._Progress.Value({3, 10});
         },
         "310"},
        {"Progress", "{0}/{1}",
         [](ScoreContext& s) {
             s._Progress.Value({3, 10});
         },
         "3/10"},
        {"Words", "",
         [](ScoreContext& s) {
             s._Words.Value({"Rock", "Run"});
         },
         "RockRun"},
        {"Words", "{1} {0}",
         [](ScoreContext& s) {
             s._Words.Value({"Rock", "Run"});
         },
         "Run Rock"},
        {"Speed", "", [](ScoreContext& s) { s._Speed.Value(0.1f); }, "0.1"},
        {"Speed", "{0:0.0} km/h", [](ScoreContext& s) { s._Speed.Value(88.04f); }, "88.0 km/h"},
        {"Speed", "{0:F2}", [](ScoreContext& s) { s._Speed.Value(3.0f); }, "3.00"},
        {"Title", "", [](ScoreContext& s) { s._Title.Value("Drift"); }, "Drift"},
        {"Title", "<{0}>", [](ScoreContext& s) { s._Title.Value("Drift"); }, "<Drift>"},
        {"Coins", "{0:D4}", [](ScoreContext& s) { s._Coins.Value(42); }, "42"},  // a text arg
        {"Timer", "", [](ScoreContext& s) { s._Timer.Value(TimeSpan::FromSeconds(65)); },
         "00:01:05"},
        {"Timer", "mm\\:ss", [](ScoreContext& s) { s._Timer.Value(TimeSpan::FromSeconds(65)); },
         "01:05"},
        {"Caption", "[{0}]",
         [](ScoreContext& s) { s._Caption.Value(BindUtils::TweenBind<std::string>("go", true)); },
         "[go]"},
    };
    // One capture spans the whole table, so a single error from any row fails the check at the
    // end.
    testing_support::LogCapture log;
    for (const Case& c : cases) {
        UIBindText& binding = Make(c.path, c.format);
        Bind(binding);
        c.write(score);
        EXPECT_EQ(label->text(), c.text) << c.path << " " << c.format;
        // Several rows share a path. Destroying the label here keeps a later write from also
        // running through this row's format.
        engine.DestroyImmediate(binding.gameObject());
    }
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

// A bad format must not cost the player the value: the label falls back to the text it would show
// with no format, and one error is logged.
TEST_F(TextBindings, AFormatThatDoesNotFitShowsThePlainValueWithAnError) {
    struct Case {
        const char* path;
        const char* format;
        void (*write)(ScoreContext&);
        const char* text;
    };
    // The rows cover an unclosed item, an index without a value, a whole number pattern on a
    // fraction, more items than elements, an unescaped colon in a time pattern and a stray closing
    // brace. The plain text of the array {1, 2} is "12", its elements joined. Each path occurs
    // once, so no earlier value is replayed at bind time; a second row on the same path would log
    // a further error.
    const Case cases[] = {
        {"Title", "Score {0", [](ScoreContext& s) { s._Title.Value("12"); }, "12"},
        {"Coins", "{1} coins", [](ScoreContext& s) { s._Coins.Value(7); }, "7"},
        {"Speed", "{0:D2}", [](ScoreContext& s) { s._Speed.Value(1.5f); }, "1.5"},
        {"Progress", "{0}/{1}/{2}",
         [](ScoreContext& s) {
             s._Progress.Value({1, 2});
         },
         "12"},
        {"Timer", "mm:ss", [](ScoreContext& s) { s._Timer.Value(TimeSpan::FromSeconds(65)); },
         "00:01:05"},
        {"Caption", "{0}}",
         [](ScoreContext& s) { s._Caption.Value(BindUtils::TweenBind<std::string>("go", false)); },
         "go"},
    };
    for (const Case& c : cases) {
        // The capture is made anew for each row, so the count of one belongs to this row alone.
        testing_support::LogCapture log;
        UIBindText& binding = Make(c.path, c.format);
        Bind(binding);
        EXPECT_NO_THROW(c.write(score));
        EXPECT_EQ(label->text(), c.text) << c.format;
        ASSERT_EQ(log.CountAt(LogLevel::Error), 1) << c.format;
        // The message has to name the object and quote the format, so that the faulty label can be
        // found in its layout.
        EXPECT_NE(log.Entries().back().message.find("UIBindText on 'Label'"), std::string::npos);
        EXPECT_NE(log.Entries().back().message.find(c.format), std::string::npos);
        engine.DestroyImmediate(binding.gameObject());
    }
}

// Unlike a plain integer, the same wrapped number written twice is shown twice, even with the
// cache left at its default. The cache is still updated, so it agrees with what the label shows.
TEST_F(TextBindings, TweenBindIntegersSkipTheRepeatCheckAndKeepTheCacheTrue) {
    UIBindText& binding = Make("Score");
    Bind(binding);
    score._Score.Value(TweenBind<int>(4));
    score._Score.Value(TweenBind<int>(4));
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "4"}));
    EXPECT_EQ(binding._cachedNumber, 4);
}

TEST_F(TextBindings, EveryLabelOnTheObjectShowsTheTextAndTheToolkitLabelIsReadFirst) {
    // Make adds only the toolkit label, so the package label has to be added and assigned by hand.
    UIBindText& binding = Make("Title");
    auto& package = binding.gameObject().AddComponent<engine::TextLabel>();
    // Targets are looked up once, at setup; the second label arrived later, so it is authored.
    binding._packageText = &package;
    Bind(binding);
    score._Title.Value("Garage");
    EXPECT_EQ(label->text(), "Garage");
    EXPECT_EQ(package.text(), "Garage");

    // The two labels get different texts to reveal the reading order. StringValue stops at the
    // toolkit label, while IntValue passes over "toolkit", which is no number, and takes 41 from
    // the package label.
    label->SetText("toolkit");
    package.SetText("41");
    EXPECT_EQ(binding.StringValue(), "toolkit");
    // The first label whose text is a whole number gives the integer.
    EXPECT_EQ(binding.IntValue(), 41);
    // Spaces around the number and a minus sign are accepted. The toolkit label now holds a
    // number, so it wins over the 41 still in the package label.
    label->SetText(" -7 ");
    EXPECT_EQ(binding.IntValue(), -7);
}

TEST_F(TextBindings, InputFieldsShowTheTextAndAreReadBeforeThePackageLabel) {
    // Built by hand because Make would add a toolkit label, which is read before the others. All
    // three targets are added before activation, so the lookup at setup finds them without any
    // being assigned.
    GameObject& object = GameObject::Create("Entry");
    object.SetActive(false);
    auto& field = object.AddComponent<engine::InputField>();
    auto& package = object.AddComponent<engine::TextInputField>();
    auto& label = object.AddComponent<engine::TextLabel>();
    UIBindText& binding = object.AddComponent<UIBindText>();
    binding.propertyBindingPath.bindingPath = "Coins";
    object.SetActive(true);
    std::vector<com::kestrune::ui::UIBaseBinding*> list{&binding};
    UIBindingMap::GrabBindings(&score, list);
    score._Coins.Value(250);
    EXPECT_EQ(field.text(), "250");
    EXPECT_EQ(package.text(), "250");
    EXPECT_EQ(label.text(), "250");

    // Without a toolkit label, the text package's input field is read first.
    package.SetTextWithoutNotify("typed");
    // The fields are set without notifying, so the different texts stay where they are put and no
    // change event takes part in the result.
    field.SetTextWithoutNotify("toolkit");
    EXPECT_EQ(binding.StringValue(), "typed");
    package.SetTextWithoutNotify("x");
    field.SetTextWithoutNotify("12");
    // The package field's "x" is no number, so the toolkit field gives 12. The package label still
    // shows 250 from the write above, which proves that both input fields come before it.
    EXPECT_EQ(binding.IntValue(), 12);
}

// The getters ask the binding at the time of the call, so a text set on the label directly is seen
// without any write to the context. After the second Make, label is the number's label and no
// longer the one read for _Typed.
TEST_F(TextBindings, AGetterReadsTheLabelBack) {
    UIBindText& text = Make("Typed");
    Bind(text);
    label->SetText("Kestrel");
    EXPECT_EQ(score._Typed.Value(), "Kestrel");
    UIBindText& number = Make("TypedNumber");
    Bind(number);
    label->SetText("x");
    // A text that is not a whole number reads as 0, so the caller cannot tell it from a real zero.
    EXPECT_EQ(score._TypedNumber.Value(), 0);
    label->SetText("128");
    EXPECT_EQ(score._TypedNumber.Value(), 128);
}

// The apply event reports that a value arrived, not that some label showed it. Reading back with
// no target gives the empty text and 0.
TEST_F(TextBindings, WithoutATargetNothingShowsButOnApplyFires) {
    GameObject& object = GameObject::Create("Empty");
    UIBindText& binding = object.AddComponent<UIBindText>();
    binding.propertyBindingPath.bindingPath = "Title";
    int applied = 0;
    binding._onApply.AddListener([&] { ++applied; });
    std::vector<com::kestrune::ui::UIBaseBinding*> list{&binding};
    UIBindingMap::GrabBindings(&score, list);
    score._Title.Value("lost");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(binding.StringValue(), "");
    EXPECT_EQ(binding.IntValue(), 0);
}

}  // namespace
}  // namespace ui_test
