// The carousel: the nearest item judged by where the content is heading, snapping it to the
// centre (at once or over time), the selection event, the item reactions to their distance,
// and the two bindings through the list binding that made the items.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/binding_types.h"
#include "game/ui/ui_binding_list.h"
#include "game/ui_widgets/scroll_math.h"
#include "game/ui_widgets/ui_carousel_bindings.h"
#include "game/ui_widgets/ui_carousel_item_tweens.h"
#include "game/ui_widgets/ui_carousel_view.h"
#include "scroll_widget_support.h"
#include "support/log_capture.h"

namespace {

using com::kestrune::ui::UICarouselChangeSelection;
using com::kestrune::ui::UICarouselItemTweenAlpha;
using com::kestrune::ui::UICarouselItemTweenSize;
using com::kestrune::ui::UICarouselSelectionChangedBinding;
using com::kestrune::ui::UICarouselView;
using engine::GameObject;
using engine::LogLevel;

// The tests compare the object in the view's selection event with the one expected, so the fixture
// records each event by pointer. Most start from a strip of five items whose nearest one has been
// centred, with the events of that setup dropped.
class Carousel : public scroll_test::StripFixture {
protected:
    // The order matters: the listener is added before time passes, so the selection made on enable
    // is recorded too, and the clear after it leaves an empty list for the test. The half second
    // is twice the snap speed of 0.25, enough for that first movement to finish.
    void Make(int count = 5) {
        BuildStrip(count);
        view = &scroll->gameObject().AddComponent<UICarouselView>();
        view->_snapSpeed = 0.25f;
        view->SelectionChangedEvent.AddListener(
            [this](GameObject* go) { selections.push_back(go); });
        Seconds(0.5f);  // the first refresh on enable centres the nearest item (item 0)
        selections.clear();
    }
    // With five items the content travels over four steps, so item i is centred at i / 4: item 3
    // at 0.75.
    float X() const { return scroll->horizontalNormalizedPosition(); }

    UICarouselView* view = nullptr;
    std::vector<GameObject*> selections;
};

// The chosen item is the one with the smallest |100 i + velocity x scale|. At -140 item 1 is 40
// off and item 2 is 60 off, so 1 wins. At -160 the distances are 60 and 40, so 2 wins. At -1000
// the target lies beyond the strip and the last item is the nearest. A scale of 0 takes the
// velocity out.
TEST_F(Carousel, TheNearestItemIsJudgedByWhereTheContentIsHeading) {
    Make();
    struct Case {
        float velocity, scale;
        int expected;
    };
    // Item i lies at 100 i from the centre; the velocity (content units per second) is added.
    const Case cases[] = {
        {0, 1, 0},    {-210, 1, 2},  {-210, 0, 0}, {-140, 1, 1},
        {-160, 1, 2}, {-1000, 1, 4}, {-105, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocity << " x " << c.scale);
        view->_velocityScale = c.scale;
        // The target is read directly after the velocity is set, with no frame in between, so the
        // content has not moved and the distances stay exact.
        scroll->SetVelocity({c.velocity, 0});
        EXPECT_EQ(view->GetClosestTarget(), &ItemObject(c.expected));
    }
    scroll->StopMovement();
}

// At the release item 1 is 10 past the centre and item 2 is 90 before it. The choice passes to
// item 2 once the velocity shifts both by more than 40, which is why an index of at least 2 proves
// that the velocity counted.
TEST_F(Carousel, ADraggedFlingSnapsOnTheItemItIsHeadingToAndSelectsItOnce) {
    Make();
    // A quick flick to the left: at the release item 1 is nearest (at -10).
    Drag(-110, 4);
    Seconds(0.6f);
    ASSERT_EQ(selections.size(), 1u);
    GameObject* chosen = selections[0];
    const int index = chosen->transform().GetSiblingIndex();
    // Farther than where the release left the content: the velocity carried the choice on.
    EXPECT_GE(index, 2);
    EXPECT_NEAR(X(), index / 4.0f, 1e-3f);
    EXPECT_EQ(view->SelectedObject(), chosen);
    // The chosen item sits in the centre and the content has stopped.
    EXPECT_NEAR(com::kestrune::ui::scroll_math::PositionInViewport(*scroll, *items[index]).x, 0,
                0.5f);
    // After a further half second the position must be the same: neither leftover velocity nor a
    // second snap may move the content.
    Seconds(0.5f);
    EXPECT_NEAR(X(), index / 4.0f, 1e-3f);
}

// The flag of SelectTarget decides when the event comes. Without animation one frame moves the
// content and raises it. With animation the first frame raises nothing, and the event follows once
// the 0.25 seconds are over.
TEST_F(Carousel, AnInstantSelectionRaisesTheEventInTheSameRefreshAndATweenedOneWhenItEnds) {
    Make();
    testing_support::LogCapture log;
    view->SelectTarget(&ItemObject(3), false);
    IdleFrame();
    EXPECT_NEAR(X(), 0.75f, 1e-4f);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], &ItemObject(3));
    EXPECT_TRUE(ui_test::HasMessageStartingWith(log, LogLevel::Info,
                                                "carousel target position x: 0.75  y: "));

    view->SelectTarget(&ItemObject(1), true);
    IdleFrame();
    EXPECT_EQ(selections.size(), 1u);
    Seconds(0.4f);
    EXPECT_NEAR(X(), 0.25f, 1e-4f);
    ASSERT_EQ(selections.size(), 2u);  // two axes animated, one event
    EXPECT_EQ(selections[1], &ItemObject(1));
    // Selecting the selected item again raises nothing.
    view->SelectTarget(&ItemObject(1), false);
    IdleFrame();
    EXPECT_EQ(selections.size(), 2u);
}

// Item 2 is in the centre but ignored, and item 3 is inactive. Items 1 and 3 are both 100 away, so
// item 1 can only be the certain answer if item 3 is really left out.
TEST_F(Carousel, IgnoredAndInactiveChildrenAreNeverSelected) {
    Make();
    view->_ignoredTransforms = {&ItemObject(2)};
    ItemObject(3).SetActive(false);
    scroll->SetHorizontalNormalizedPosition(0.5f);  // item 2 in the centre, 3 next to it
    view->SelectClosestTarget(false);
    IdleFrame();
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], &ItemObject(1));
}

// With content as wide as the view the travel is zero, and working out a normalised position from
// it would divide zero by zero. The checks make sure that no NaN reaches the scroll view and that
// the item still counts as selected although nothing moved.
TEST_F(Carousel, AnAxisThatCannotTravelStaysWhereItIs) {
    BuildStrip(1);  // content 400 wide: as wide as the view
    view = &scroll->gameObject().AddComponent<UICarouselView>();
    Seconds(0.2f);
    const engine::Vec2 before = content->anchoredPosition();
    view->SelectTarget(&ItemObject(0), false);
    IdleFrame();
    EXPECT_EQ(content->anchoredPosition(), before);
    EXPECT_FALSE(std::isnan(scroll->horizontalNormalizedPosition()));
    EXPECT_EQ(view->SelectedObject(), &ItemObject(0));
}

TEST_F(Carousel, WithoutAScrollViewItReportsAndSwitchesItselfOff) {
    testing_support::LogCapture log;
    // No frame is run here: the missing scroll view is noticed while the component is being added,
    // so the log capture has to exist before that.
    auto& lone = MakeRect(canvas, "Lone", 0, 0, 10, 10).gameObject().AddComponent<UICarouselView>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarouselView is not attached to scrollrect!"));
    EXPECT_FALSE(lone.enabled());
}

// ---- Item reactions -------------------------------------------------------------------------

TEST_F(Carousel, ItemsTakeTheCurveAtTheirDistanceFromTheCentre) {
    Make();
    std::vector<UICarouselItemTweenAlpha*> alphas;
    for (int i = 0; i < 5; ++i) {
        // The item is switched off while the component is added and filled in. Otherwise the
        // component would start with its default distances and curve, and the values set below
        // would come too late for its first update.
        ItemObject(i).SetActive(false);
        auto& a = ItemObject(i).AddComponent<UICarouselItemTweenAlpha>();
        a._minDistance = 50;
        a._maxDistance = 250;
        a._curve = engine::AnimationCurve::Linear(0, 1, 1, 0.2f);  // 1 at the centre, 0.2 far
        ItemObject(i).SetActive(true);
        alphas.push_back(&a);
    }
    IdleFrame();
    // Distances 0, 100, 200, 300, 400: clamped to 50..250.
    const float expected[] = {1.0f, 1.0f - 0.8f * 0.25f, 1.0f - 0.8f * 0.75f, 0.2f, 0.2f};
    // The curve is read at (distance - 50) / 200, clamped to 0..1. Distance 100 gives 0.25 and
    // alpha 0.8, distance 200 gives 0.75 and alpha 0.4, and 300 gives 1.25, which is clamped to 1
    // and alpha 0.2.
    for (int i = 0; i < 5; ++i) {
        auto* group = ItemObject(i).GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_NEAR(group->alpha(), expected[i], 1e-4f) << i;
    }
    // Moving the view moves the reactions with it.
    scroll->SetHorizontalNormalizedPosition(1.0f);
    // Now item 4 is in the centre and item 0 is 400 away on the other side, so the distance has to
    // count without its sign.
    IdleFrame();
    EXPECT_NEAR(ItemObject(4).GetComponent<engine::CanvasGroup>()->alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(ItemObject(0).GetComponent<engine::CanvasGroup>()->alpha(), 0.2f, 1e-4f);
}

// The width is 100 + 100 t. With 0..200, item 1 at distance 100 has t = 0.5 and a width of 150.
// When the maximum is not above the minimum there is no range to divide by, so the value steps: up
// to the minimum it is the small size, beyond it the large one, and one error is logged.
TEST_F(Carousel, SizesFollowTheCurveAndDistancesThatMakeNoRangeStepAtTheMinimum) {
    Make();
    struct Case {
        float min, max;
        int item;
        float expectedWidth;
        bool error;
    };
    const Case cases[] = {
        {0, 200, 0, 100, false},   // at the centre: curve(0) = the minimum size
        {0, 200, 1, 150, false},   // half way
        {0, 200, 3, 200, false},   // beyond: curve(1)
        {100, 100, 1, 100, true},  // no range: at the minimum, curve(0)
        {100, 100, 2, 200, true},  // beyond it, curve(1)
        {150, 50, 1, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " item " << c.item);
        // A fresh capture for each case keeps the error count from adding up over the loop.
        testing_support::LogCapture log;
        GameObject& item = ItemObject(c.item);
        item.SetActive(false);
        auto& size = item.AddComponent<UICarouselItemTweenSize>();
        size._minDistance = c.min;
        size._maxDistance = c.max;
        size.SetSizeMin({100, 100});
        size.SetSizeMax({200, 150});
        item.SetActive(true);
        EXPECT_NEAR(items[c.item]->sizeDelta().x, c.expectedWidth, 1e-3f);
        EXPECT_EQ(log.CountAt(LogLevel::Error), c.error ? 1 : 0);
        // Several cases use the same item. The component has to go and the size be put back, or
        // the old tween would go on working on the item beside the new one.
        engine.DestroyImmediate(size);
        items[c.item]->SetSizeDelta({100, 200});
    }
}

// ---- Bindings -------------------------------------------------------------------------------

class CarouselScreen : public ui_test::ContextBase<CarouselScreen> {
public:
    // The two fields face opposite ways: _Cars supplies the rows of the list, and _Chosen lets the
    // context pick a card. CarSelected is the way back, called with the context of the card the
    // carousel has selected.
    ui_test::ContextListContainer<ui_test::ItemContext> _Cars;
    ui_test::ContextSetter<ui_test::IContext*> _Chosen;
    std::vector<ui_test::IContext*> selected;
    void CarSelected(ui_test::IContext* car) { selected.push_back(car); }

    static void Reflect(engine::TypeBuilder<CarouselScreen>& t) {
        t.Name("CarouselScreen").Namespace("ui_test").Base<ui_test::IContext>();
        t.Field("_Cars", &CarouselScreen::_Cars);
        t.Field("_Chosen", &CarouselScreen::_Chosen);
        t.Method("CarSelected", &CarouselScreen::CarSelected);
    }
};
using ui_test::IContext;

class CarouselBindings : public Carousel {
protected:
    // The order here is deliberate: the strip and spacer come first, then the card template, the
    // list, the carousel with its two bindings, the rows, and only then Grab. The cards exist
    // after that and can be laid out, and the carousel gets time to settle before the recorded
    // selections are dropped.
    void SetUp() override {
        Carousel::SetUp();
        com::kestrune::ui::RegisterBindingTypes();
        BuildStrip(0);
        // A spacer the list had before its rows: never an item with a context.
        AddItem("Spacer", 0);
        GameObject& templates = GameObject::Create("Templates");
        // The template lives under an inactive parent and is moved there before its components are
        // added, so they do not start working on the template itself. Only the copies made for the
        // rows become active.
        templates.SetActive(false);
        GameObject& card = GameObject::Create("Card");
        card.transform().SetParent(&templates.transform(), false);
        auto& rect = card.AddComponent<engine::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetSizeDelta({kItem, 200});
        card.AddComponent<ui_test::TextBinding>().propertyBindingPath.bindingPath = "Name";
        // The content is off while the list component gets its path and element, so it does not
        // start half configured. The carousel host is treated the same way below.
        content->gameObject().SetActive(false);
        list = &content->gameObject().AddComponent<com::kestrune::ui::UIBindingList>();
        list->listBindingPath.bindingPath = "Cars";
        list->_element = &card;
        content->gameObject().SetActive(true);

        GameObject& host = scroll->gameObject();
        host.SetActive(false);
        view = &host.AddComponent<UICarouselView>();
        view->_snapSpeed = 0.25f;
        view->SelectionChangedEvent.AddListener(
            [this](GameObject* go) { selections.push_back(go); });
        changed = &host.AddComponent<UICarouselSelectionChangedBinding>();
        // Both bindings need the list, because only it knows which scene object belongs to which
        // context. One uses it to turn a selected card into a context, the other to turn a context
        // into a card.
        changed->_bindingList = list;
        changed->methodBindingPath.bindingPath = "CarSelected";
        change = &host.AddComponent<UICarouselChangeSelection>();
        change->_bindingList = list;
        change->propertyBindingPath.bindingPath = "Chosen";
        host.SetActive(true);

        for (const char* n : {"a", "b", "c", "d"}) {
            cars.push_back(std::make_unique<ui_test::ItemContext>(n));
            screen._Cars.List().Add(cars.back().get());
        }
        ui_test::Grab(&screen, {list, changed, change});
        // Lay the cards out in a row after the spacer.
        for (int i = 0; i < 4; ++i) {
            auto* r = list->GetSceneObjectForContext(cars[i].get())
                          ->GetComponent<engine::RectTransform>();
            r->SetPivot({0.5f, 0.5f});
            // The spacer takes slot 0, so card i sits in slot i + 1, and half an item is added
            // because the pivot is in the middle. The content is sized for all five slots.
            r->SetAnchoredPosition({kPad + (i + 1) * kItem + kItem / 2, 100});
        }
        content->SetSizeDelta({2 * kPad + 5 * kItem, 200});
        Seconds(0.5f);
        screen.selected.clear();
        selections.clear();
    }

    CarouselScreen screen;
    // The list receives bare pointers, so ownership stays here. Holding each context by unique_ptr
    // keeps its address valid while the vector grows.
    std::vector<std::unique_ptr<ui_test::ItemContext>> cars;
    com::kestrune::ui::UIBindingList* list = nullptr;
    UICarouselSelectionChangedBinding* changed = nullptr;
    UICarouselChangeSelection* change = nullptr;
};

// Card "c" has index 2 among the cars but is child 3 because of the spacer, hence 3 / 4. Setting
// _Chosen moves the carousel, and the resulting selection calls CarSelected exactly once with the
// same context.
TEST_F(CarouselBindings, TheSelectedCardsContextReachesTheContextAndAContextSelectsItsCard) {
    screen._Chosen.Value(cars[2].get());
    Seconds(0.4f);
    EXPECT_NEAR(X(), 3 / 4.0f, 1e-3f);  // card "c" is the fourth child
    ASSERT_EQ(screen.selected.size(), 1u);
    EXPECT_EQ(screen.selected[0], cars[2].get());

    // A context the list does not show falls back to the nearest card: no change, no call.
    ui_test::ItemContext stranger("x");
    screen._Chosen.Value(&stranger);
    Seconds(0.4f);
    EXPECT_NEAR(X(), 3 / 4.0f, 1e-3f);
    EXPECT_EQ(screen.selected.size(), 1u);
}

// A real card is selected first, so that going to the spacer is a change and raises the event. The
// view reports both selections, but the spacer has no context to pass on, so the method call count
// stays at one.
TEST_F(CarouselBindings, TheSpacerWithoutAContextIsSelectedButCallsNothing) {
    view->SelectTarget(list->GetSceneObjectForContext(cars[1].get()), false);
    IdleFrame();
    ASSERT_EQ(screen.selected.size(), 1u);
    view->SelectTarget(&ItemObject(0), false);
    IdleFrame();
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[1], &ItemObject(0));
    EXPECT_EQ(screen.selected.size(), 1u);
}

// The object has no UICarouselView beside the binding. Adding the component is enough to trigger
// the report, and it must appear exactly once.
TEST_F(Carousel, ASelectionBindingWithoutACarouselReportsAndBindsNothing) {
    testing_support::LogCapture log;
    auto& b = GameObject::Create("Alone").AddComponent<UICarouselSelectionChangedBinding>();
    EXPECT_EQ(
        ui_test::CountMessages(log, "CarouselSelectionChangedBinding: Can't find CarouselView!"),
        1);
    (void)b;
}

}  // namespace
