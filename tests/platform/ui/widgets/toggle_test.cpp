/*
 * Exercises single toggles and toggle groups through clicks, keys, setters and activation, and
 * checks both the resulting states and the order of notifications. Toggles built by the fixture's
 * helper report into one shared list of changes, which records who changed and to what. The group
 * tests check how switching one toggle on turns another off, when the last one may go off, and
 * what happens as members are enabled, disabled or left out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/widgets/toggle.h"
#include "platform/ui/widgets/toggle_group.h"
#include "support/log_capture.h"
#include "widget_test_support.h"

namespace {

using engine::Toggle;
using engine::ToggleGroup;

class ToggleTest : public widget_test::WidgetFixture {
protected:
    // The state is set and the group joined before the listener is added, so nothing that happens
    // during construction reaches the list. The lambda's reference is to the component itself, not
    // to the local name, so it stays valid after the return for as long as the toggle lives.
    Toggle& MakeToggle(const char* name, float x, bool on, ToggleGroup* group = nullptr) {
        Toggle& t = MakeWidget<Toggle>(canvas, name, x, 100, 80, 80);
        t.SetIsOnWithoutNotify(on);
        t.SetGroup(group);
        t.onValueChanged.AddListener([this, &t](bool v) { changes.push_back({&t, v}); });
        return t;
    }
    struct Change {
        Toggle* toggle;
        bool value;
        // Lets whole lists be compared, so a test checks the toggle's identity, its new value and
        // the order in one expectation.
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
};

TEST_F(ToggleTest, ClickFlipsAndNotifiesWithTheNewValue) {
    Toggle& t = MakeToggle("T", 100, false);
    IdleFrame();
    Click({140, 140});
    EXPECT_TRUE(t.isOn());
    Click({140, 140});
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(changes, (std::vector<Change>{{&t, true}, {&t, false}}));
}

TEST_F(ToggleTest, SubmitFlipsTheSelectedToggle) {
    Toggle& t = MakeToggle("T", 100, false);
    IdleFrame();
    events->SetSelectedGameObject(&t.gameObject());
    Key(engine::Key::Space);
    EXPECT_TRUE(t.isOn());
    // The toggle is still selected, but a key press no longer flips it, and the list keeps its
    // single entry.
    t.SetInteractable(false);
    Key(engine::Key::Return);
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(changes, (std::vector<Change>{{&t, true}}));
}

TEST_F(ToggleTest, SetWithoutNotifyChangesSilentlyAndRepeatsAreSilent) {
    Toggle& t = MakeToggle("T", 100, false);
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t.isOn());
    // The silent setter has already turned it on, so this call changes nothing and must not
    // notify.
    t.SetIsOn(true);
    EXPECT_TRUE(changes.empty());
    t.SetIsOn(false);
    EXPECT_EQ(changes, (std::vector<Change>{{&t, false}}));
}

TEST_F(ToggleTest, GraphicShowsOnlyWhileOn) {
    Toggle& t = MakeToggle("T", 100, false);
    auto& check = MakeLabel<engine::Text>(RectOf(t), "Check");
    t.SetGraphic(&check);
    // The graphic is hidden through its tint's alpha, and the change is visible at once, without a
    // frame in between.
    EXPECT_EQ(check.tint().a, 0.0f);
    t.SetIsOn(true);
    EXPECT_EQ(check.tint().a, 1.0f);
}

TEST_F(ToggleTest, GroupSwitchesTheOthersOff) {
    auto& group = canvas.gameObject().AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("A", 100, true, &group);
    Toggle& b = MakeToggle("B", 200, false, &group);
    Toggle& c = MakeToggle("C", 300, false, &group);
    IdleFrame();
    // B spans x 200 to 280, so this hits its centre.
    Click({240, 140});
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(c.isOn());
    // The old one reports going off, then the clicked one going on.
    EXPECT_EQ(changes, (std::vector<Change>{{&a, false}, {&b, true}}));
    std::vector<Toggle*> on;
    group.ActiveToggles(on);
    EXPECT_EQ(on, std::vector<Toggle*>{&b});
}

TEST_F(ToggleTest, WithoutSwitchOffTheLastOneStaysOn) {
    auto& group = canvas.gameObject().AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("A", 100, true, &group);
    MakeToggle("B", 200, false, &group);
    IdleFrame();
    // A click would flip the lit toggle off, but the group disallows switch-off by default. The
    // refusal is silent, and the direct setter below meets the same rule.
    Click({140, 140});
    EXPECT_TRUE(a.isOn());
    EXPECT_TRUE(changes.empty());
    a.SetIsOn(false);
    EXPECT_TRUE(a.isOn());
}

TEST_F(ToggleTest, WithSwitchOffAllMayBeOff) {
    auto& group = canvas.gameObject().AddComponent<ToggleGroup>();
    group.SetAllowSwitchOff(true);
    Toggle& a = MakeToggle("A", 100, true, &group);
    IdleFrame();
    Click({140, 140});
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(ToggleTest, GroupStartsWithExactlyOneOn) {
    struct Case {
        bool a, b, c;
        bool allow_off;
        bool expect_a, expect_b, expect_c;
    };
    // In the last case B and C are both on. The members are enabled in the order A, B, C, so C
    // takes over from B.
    const Case cases[] = {
        {false, false, false, false, true, false, false},  // none on: the first goes on
        {false, false, false, true, false, false, false},  // switch-off allowed: stays off
        {false, true, true, false, false, false, true},    // several: the last enabled wins
    };
    for (const Case& k : cases) {
        auto& holder = MakeRect(canvas, "Holder", 0, 0, 800, 600);
        auto& group = holder.gameObject().AddComponent<ToggleGroup>();
        group.SetAllowSwitchOff(k.allow_off);
        auto make = [&](const char* n, bool on) -> Toggle& {
            Toggle& t = MakeWidget<Toggle>(holder, n, 0, 0, 10, 10);
            t.SetIsOnWithoutNotify(on);
            return t;
        };
        Toggle& a = make("A", k.a);
        Toggle& b = make("B", k.b);
        Toggle& c = make("C", k.c);
        // Joined while inactive, as a layout file builds them; registered on enable.
        holder.gameObject().SetActive(false);
        a.SetGroup(&group);
        b.SetGroup(&group);
        c.SetGroup(&group);
        holder.gameObject().SetActive(true);
        IdleFrame();
        EXPECT_EQ(a.isOn(), k.expect_a);
        EXPECT_EQ(b.isOn(), k.expect_b);
        EXPECT_EQ(c.isOn(), k.expect_c);
        EXPECT_EQ(group.ToggleCount(), 3u);
        // Removes this case's holder, group and toggles at once, so the next case starts with a
        // fresh group and no leftovers under the canvas.
        engine.DestroyImmediate(holder.gameObject());
    }
}

TEST_F(ToggleTest, EnablingAToggleThatIsOnTakesOverTheGroup) {
    auto& group = canvas.gameObject().AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("A", 100, true, &group);
    Toggle& b = MakeToggle("B", 200, false, &group);
    IdleFrame();
    b.gameObject().SetActive(false);
    // While inactive B is not registered with the group, so turning it on here leaves A alone. The
    // conflict is settled when B is enabled.
    b.SetIsOnWithoutNotify(true);
    changes.clear();
    b.gameObject().SetActive(true);
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    // B was already on before it was enabled, so A's switch to off is the one change reported.
    EXPECT_EQ(changes, (std::vector<Change>{{&a, false}}));
}

TEST_F(ToggleTest, LeavingTheGroupAndAllOff) {
    auto& group = canvas.gameObject().AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("A", 100, true, &group);
    Toggle& b = MakeToggle("B", 200, false, &group);
    IdleFrame();
    b.gameObject().SetActive(false);
    EXPECT_EQ(group.ToggleCount(), 1u);
    // The argument false suppresses notifications. This call turns off even the last lit toggle,
    // although switch-off is still disallowed, as the final check confirms.
    group.SetAllTogglesOff(false);
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(group.allowSwitchOff());
}

TEST_F(ToggleTest, NotifyForAToggleOutsideTheGroupIsRefused) {
    testing_support::LogCapture log;
    auto& group = canvas.gameObject().AddComponent<ToggleGroup>();
    Toggle& inside = MakeToggle("In", 100, true, &group);
    Toggle& outside = MakeToggle("Out", 200, true);
    // This toggle never joined the group, so the call logs one error and must not switch the real
    // member off.
    group.NotifyToggleOn(outside);
    EXPECT_TRUE(inside.isOn());
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
}

}  // namespace
