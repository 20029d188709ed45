// Scroll snapping: ScrollRectSnap's nearest child and its overscrolled axis, CenterOnItem's
// reports and slides, UICenteredScrollItem's reports of rows in view, and
// ResetScrollPositionOnEnable.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/binding_types.h"
#include "game/ui/ui_binding_list.h"
#include "game/ui_widgets/center_on_item.h"
#include "game/ui_widgets/scroll_rect_snap.h"
#include "scroll_widget_support.h"
#include "support/log_capture.h"

namespace {

using com::kestrune::ui::CenterOnItem;
using com::kestrune::ui::ResetScrollPositionOnEnable;
using com::kestrune::ui::ScrollRectSnap;
using com::kestrune::ui::UIBindingList;
using com::kestrune::ui::UICenteredScrollItem;
using engine::GameObject;
using ui_test::IContext;

// Moves scroll views frame by frame and checks where the content settles or which items are
// reported. Positions are read as normalised x: a strip of five slots travels 400 units, so slot i
// is centred at i / 4. ListedStrip fills the strip from a list binding so that its cards have
// contexts to report, and the fixtures built on it add the component under test while its object
// is inactive, set its fields and then enable it.
class Snapping : public scroll_test::StripFixture {
protected:
    float X() const { return scroll->horizontalNormalizedPosition(); }
};

TEST_F(Snapping, ADragEndSlidesTheNearestChildToTheCentre) {
    BuildStrip(5);
    auto& snap = scroll->gameObject().AddComponent<ScrollRectSnap>();
    snap._snapSpeed = 0.2f;
    snap._velocityScale = 0;  // where the content is, not where it heads
    Seconds(0.1f);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);  // the refresh on enable kept item 0 centred
    Drag(-130, 5, 2);               // slow: lands at x 130, nearest is item 1
    Seconds(0.5f);
    // The drag leaves the content at 130 of 400, that is 0.325. Item 1 is centred at 100 and item
    // 2 at 200, so item 1 is nearer and the slide ends at 100 / 400.
    EXPECT_NEAR(X(), 0.25f, 1e-3f);
}

TEST_F(Snapping, AnAxisPulledPastItsEndIsLeftAloneWhileTheOtherSnaps) {
    BuildStrip(5, /*vertical*/ true);
    content->SetSizeDelta({content->sizeDelta().x, 400});  // 200 to travel vertically
    for (auto* item : items)
        item->SetAnchoredPosition({item->anchoredPosition().x, 100});
    // Lets the content stay past its end. Otherwise the scroll view could pull it back by itself
    // and hide what the snap does to that axis.
    scroll->SetMovementType(engine::ScrollMovementType::Unrestricted);
    auto& snap = scroll->gameObject().AddComponent<ScrollRectSnap>();
    // Keeps the snap from choosing a target on enable, so nothing slides before SetTarget is
    // called.
    snap._refreshOnEnable = false;
    snap._snapSpeed = 0.2f;
    snap._velocityScale = 0;
    IdleFrame();
    // 0.3 is 120 units along, nearest to item 1 at 100, hence the 0.25 expected below.
    scroll->SetHorizontalNormalizedPosition(0.3f);
    content->SetAnchoredPosition({content->anchoredPosition().x, 80});  // below its low end
    IdleFrame();
    const float overscrolledY = scroll->verticalNormalizedPosition();
    // Without a real overscroll the last check would prove nothing, so the test stops here if
    // there is none.
    ASSERT_LT(overscrolledY, 0.0f);
    snap.SetTarget(true);
    Seconds(0.4f);
    EXPECT_NEAR(X(), 0.25f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), overscrolledY, 1e-4f);
}

// ---- CenterOnItem ---------------------------------------------------------------------------

class CenterScreen : public ui_test::ContextBase<CenterScreen> {
public:
    ui_test::ContextListContainer<ui_test::ItemContext> _Levels;
    static void Reflect(engine::TypeBuilder<CenterScreen>& t) {
        t.Name("CenterScreen").Namespace("ui_test").Base<IContext>();
        t.Field("_Levels", &CenterScreen::_Levels);
    }
};

// A strip whose items come from a list binding on the content, after a spacer it had before.
class ListedStrip : public Snapping {
protected:
    // Card i is child i + 1, because the spacer takes child 0 and slot 0. Contexts are added
    // before the binding is made, and the cards are placed after it, once they exist.
    void Build(bool vertical = false) {
        com::kestrune::ui::RegisterBindingTypes();
        BuildStrip(0, vertical);
        AddItem("Spacer", 0);
        GameObject& templates = GameObject::Create("Templates");
        // Keeps the template card inactive, as it is there only to be copied.
        templates.SetActive(false);
        GameObject& card = GameObject::Create("Card");
        card.transform().SetParent(&templates.transform(), false);
        auto& rect = card.AddComponent<engine::RectTransform>();
        // With both anchors in the same corner, the size delta is the card's actual size and its
        // position is measured from that corner.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta({kItem, 200});
        // Off while the list is added, so that its path and element are set before it is first
        // enabled.
        content->gameObject().SetActive(false);
        list = &content->gameObject().AddComponent<UIBindingList>();
        // The path has no leading underscore, yet finds the field registered as _Levels.
        list->listBindingPath.bindingPath = "Levels";
        list->_element = &card;
        content->gameObject().SetActive(true);
        for (int i = 0; i < 4; ++i) {
            // Held by pointer so that a context's address stays the same when the vector grows;
            // the list and the tests refer to contexts by address.
            levels.push_back(std::make_unique<ui_test::ItemContext>("L" + std::to_string(i)));
            screen._Levels.List().Add(levels.back().get());
        }
        ui_test::Grab(&screen, {list});
        for (int i = 0; i < 4; ++i) {
            auto* r = Card(i).GetComponent<engine::RectTransform>();
            // Placed by hand one slot further on than its number: card 0 is centred at 150 + 100 +
            // 50 = 300.
            r->SetAnchoredPosition({kPad + (i + 1) * kItem + kItem / 2, 100});
        }
        // Built for no items, the content was 300 wide; five slots make it 800, which leaves 400
        // to travel in a 400 wide view.
        content->SetSizeDelta({2 * kPad + 5 * kItem, 200});
        IdleFrame();
    }
    // Usable only after the list has been bound and for a context it shows, since the result of
    // the lookup is dereferenced.
    GameObject& Card(int i) { return *list->GetSceneObjectForContext(levels[i].get()); }

    CenterScreen screen;
    std::vector<std::unique_ptr<ui_test::ItemContext>> levels;
    UIBindingList* list = nullptr;
};

class CenterOnItemTest : public ListedStrip {
protected:
    void SetUp() override {
        ListedStrip::SetUp();
        Build();
        GameObject& host = scroll->gameObject();
        host.SetActive(false);
        center = &host.AddComponent<CenterOnItem>();
        center->scrollRect = scroll;
        center->_bindingList = list;
        center->_snapSpeed = 0.2f;
        // Added before the component is enabled, so a report made on enabling would be caught too.
        center->_onUpdated.AddListener([this](IContext* c) { reports.push_back(c); });
        host.SetActive(true);
    }
    CenterOnItem* center = nullptr;
    std::vector<IContext*> reports;
};

TEST_F(CenterOnItemTest, ReportsEachNewlyCentredItemOnceAndNothingWhileStill) {
    // At rest on the spacer, which has no context: nothing is reported.
    Seconds(0.2f);
    EXPECT_TRUE(reports.empty());
    // The spacer is still tracked as the centred child, although it has nothing to report.
    EXPECT_EQ(center->LastIndex(), 0);
    // 0.3 is 120 units along, 20 from card 0 and 80 from card 1, so the centred card does not
    // change. The jump from 0.5 to 1.0 passes card 2 without resting on it.
    const float stops[] = {0.25f, 0.25f, 0.3f, 0.5f, 1.0f};
    for (float x : stops) {
        scroll->SetHorizontalNormalizedPosition(x);
        Seconds(0.1f);
    }
    // 0.25 and 0.3 centre card 0, 0.5 card 1, 1.0 card 3.
    EXPECT_EQ(reports, (std::vector<IContext*>{levels[0].get(), levels[1].get(), levels[3].get()}));
    // A forced selection reports only once the content has moved since the last check.
    center->ForceSelection();
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(CenterOnItemTest, InactiveChildrenAreNotCandidates) {
    Seconds(0.1f);
    Card(1).SetActive(false);
    scroll->SetHorizontalNormalizedPosition(0.5f);  // card 1's place
    Seconds(0.1f);
    ASSERT_EQ(reports.size(), 1u);
    // Cards 0 and 2 are both 100 units away from this position, so either may be chosen; the test
    // only rules out the inactive one.
    EXPECT_NE(reports[0], levels[1].get());
}

TEST_F(CenterOnItemTest, GoalsSetThroughBindingsStayWithinRange) {
    struct Case {
        const char* name;
        bool tweened;
    };
    for (const Case c : {Case{"Context", true}, Case{"TweenContext at once", false},
                         Case{"TweenContext slid", true}}) {
        SCOPED_TRACE(c.name);
        scroll->SetHorizontalNormalizedPosition(0.0f);
        IdleFrame();
        int completions = 0;
        // The last card wants x = 1; pushed past the end first, the raw goal would exceed 1.
        content->SetSizeDelta({2 * kPad + 5 * kItem - 60, 200});
        IdleFrame();
        if (std::string(c.name) == "Context") {
            center->SetContext(levels[3].get());
        } else {
            center->SetTweenContext(com::kestrune::ui::TweenBind<IContext*>::Get(
                levels[3].get(), c.tweened, 1, [&completions] { ++completions; }));
        }
        // Read before any frame has run: the goal's index is recorded at once, not when the slide
        // arrives.
        EXPECT_EQ(center->LastIndex(), Card(3).transform().GetSiblingIndex());
        Seconds(0.7f);
        // The content is 740 wide here and travels 340, while card 3 lies 400 along. 400 / 340 is
        // about 1.18, so the goal has to be held to 1.
        EXPECT_NEAR(X(), 1.0f, 1e-4f);
        if (std::string(c.name) != "Context") {
            // The callback must run exactly once, also when the position is set without a slide.
            EXPECT_EQ(completions, 1);
        }
        // Back to full width, so that the next round starts from the same layout.
        content->SetSizeDelta({2 * kPad + 5 * kItem, 200});
    }
}

// ---- UICenteredScrollItem -------------------------------------------------------------------

class CenteredItems : public ListedStrip {
protected:
    void SetUp() override {
        ListedStrip::SetUp();
        Build();
        GameObject& host = scroll->gameObject();
        host.SetActive(false);
        centered = &host.AddComponent<UICenteredScrollItem>();
        centered->_content = content;
        centered->_scrollRect = scroll;
        centered->_list = list;
        // Names the method that Recorder registers below; the two strings must agree for the calls
        // to arrive.
        centered->methodBindingPath.bindingPath = "Centred";
        host.SetActive(true);
        ui_test::Grab(&recorder, {centered});
    }

    class Recorder : public ui_test::ContextBase<Recorder> {
    public:
        std::vector<IContext*> calls;
        void Centred(IContext* c) { calls.push_back(c); }
        static void Reflect(engine::TypeBuilder<Recorder>& t) {
            t.Name("CenteredRecorder").Namespace("ui_test").Base<IContext>();
            t.Method("Centred", &Recorder::Centred);
        }
    } recorder;
    UICenteredScrollItem* centered = nullptr;
};

TEST_F(CenteredItems, RowsInViewAreReportedInTurnAfterASettlingFrame) {
    // The cards are as tall as the view and lie fully inside it vertically.
    IdleFrame();
    // Every card is inside: each frame reports them in child order, ending on the last one.
    const auto before = recorder.calls.size();
    IdleFrame();
    // Four reports for five children, as the spacer has no context. Cards 2 and 3, centred at 500
    // and 600, lie right of the 0 to 400 shown at rest and still count, so horizontal place plays
    // no part here.
    ASSERT_EQ(recorder.calls.size() - before, 4u);
    EXPECT_EQ(recorder.calls.back(), levels[3].get());
    EXPECT_EQ(centered->LastVisibleItem(), &Card(3));

    // A change of the children: the next frame reports nothing, the one after does.
    Card(2).SetActive(false);
    // Counted after the card is switched off, so the comparisons below cover only what later
    // frames report.
    const auto atChange = recorder.calls.size();
    IdleFrame();
    EXPECT_EQ(recorder.calls.size(), atChange);
    IdleFrame();
    EXPECT_GT(recorder.calls.size(), atChange);
    for (std::size_t i = atChange; i < recorder.calls.size(); ++i)
        EXPECT_NE(recorder.calls[i], levels[2].get());
}

TEST_F(CenteredItems, RowsWithoutHeightOrContextAreSkipped) {
    Card(0).GetComponent<engine::RectTransform>()->SetSizeDelta({kItem, 0});
    // A single frame would not do, since the first one after a change of children reports nothing.
    for (int f = 0; f < 4; ++f)
        IdleFrame();
    for (IContext* c : recorder.calls)
        EXPECT_NE(c, levels[0].get());
    // Guards the loop above, which would also pass if nothing had been reported at all.
    EXPECT_FALSE(recorder.calls.empty());  // the spacer has no context and is never reported
}

// ---- ResetScrollPositionOnEnable -----------------------------------------------------------

TEST_F(Snapping, ShowingTheViewAgainPutsItBackAtItsAuthoredPosition) {
    BuildStrip(5);
    GameObject& host = scroll->gameObject();
    // Inactive while the component is added, so its position is set before it is first enabled.
    host.SetActive(false);
    auto& reset = host.AddComponent<ResetScrollPositionOnEnable>();
    reset._resetHorizontal = true;
    reset._horizontalNormalizedScrollPosition = 0.5f;
    host.SetActive(true);
    // No frame has run since the object was switched on, so the position must be applied during
    // enabling itself.
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    // Moves away from the set position, so the second showing has something to undo.
    scroll->SetHorizontalNormalizedPosition(0.9f);
    host.SetActive(false);
    host.SetActive(true);
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
}

}  // namespace
