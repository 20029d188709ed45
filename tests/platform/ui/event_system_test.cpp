// Pointer routing: which object a press lands on, through overlapping rectangles, canvases,
// canvas groups, masks and inactive objects; bubbling; click against drag; submit; enter/exit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_test_support.h"

namespace {

using namespace engine;

using Journal = std::vector<std::string>;

// Writes "<name>:<event>" for every pointer event it gets.
class Recorder : public Component,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public PointerEnterHandler,
                 public PointerExitHandler {
public:
    // The journal is borrowed, so it has to stay alive for as long as the component can still
    // receive events. The name is kept by value, so the component does not depend on the caller's
    // string.
    Recorder(Journal& journal, std::string name) : journal_(&journal), name_(std::move(name)) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

protected:
    // The handlers all end here. The entry is the name, a colon and the event, such as
    // "front:click", and Clicks() relies on that ":click" ending.
    void Note(const char* what) { journal_->push_back(name_ + ":" + what); }

private:
    Journal* journal_;
    std::string name_;
};

// Handles the click but not the press. A press on its object therefore bubbles on to an ancestor
// with a down handler, which makes the pressed object and the click handler two different objects.
class ClickOnly : public Component, public PointerClickHandler {
public:
    explicit ClickOnly(Journal& journal) : journal_(&journal) {}
    void OnPointerClick(PointerEventData&) override { journal_->push_back("click"); }

private:
    Journal* journal_;
};

// Has the drag interfaces but no down, up or click handler, so a child with a Recorder keeps the
// press while the drag events bubble up to this one.
class DragRecorder : public Component,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
public:
    explicit DragRecorder(Journal& journal) : journal_(&journal) {}
    void OnInitializePotentialDrag(PointerEventData&) override { journal_->push_back("drag:init"); }
    void OnBeginDrag(PointerEventData&) override { journal_->push_back("drag:begin"); }
    // The journal shows how often a move arrived; last_delta holds the distance of the latest one,
    // overwritten each time.
    void OnDrag(PointerEventData& e) override {
        journal_->push_back("drag:move");
        last_delta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { journal_->push_back("drag:end"); }
    Vec2 last_delta{0.0f};

private:
    Journal* journal_;
};

// Logs selection as well as submit, so the journal shows that the object was selected before it
// was submitted to.
class Submitted : public Component, public SubmitHandler, public SelectHandler {
public:
    explicit Submitted(Journal& journal) : journal_(&journal) {}
    void OnSubmit(BaseEventData&) override { journal_->push_back("submit"); }
    void OnSelect(BaseEventData&) override { journal_->push_back("select"); }

private:
    Journal* journal_;
};

// All recorders of a test write into one journal, so the order of events between different objects
// can be checked, not just the order within one object.
class Routing : public ui_test::UiFixture {
protected:
    // A hit-testable image with a recorder, pinned at (x, y), size w x h.
    GameObject& Target(RectTransform& parent, const char* name, float x, float y, float w,
                       float h) {
        RectTransform& rt = MakeRect(parent, name, x, y, w, h);
        // The image is what the raycast hits; the recorder only listens. With the image disabled,
        // the press goes through to whatever is behind, even though the recorder is still there.
        rt.gameObject().AddComponent<Image>();
        rt.gameObject().AddComponent<Recorder>(journal, name);
        return rt.gameObject();
    }
    // Only the clicks, in order.
    Journal Clicks() const {
        // Works on a copy and leaves the journal as it is. The colon in the suffix matters: the
        // bare "click" that ClickOnly writes is not matched.
        Journal clicks;
        for (const std::string& e : journal) {
            if (e.ends_with(":click"))
                clicks.push_back(e);
        }
        return clicks;
    }
    // Grows until a test clears it. Clearing does not move the pointer, so an object that is
    // already hovered writes no second "enter" afterwards.
    Journal journal;
};

// The back target covers 100 to 300 on both axes and the front one 150 to 350. So 200 lies in
// both, 120 only in the back one and 320 only in the front one.
TEST_F(Routing, TheTopMostHitTakesThePress) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "back", 100, 100, 200, 200);
    Target(canvas, "front", 150, 150, 200, 200);  // later sibling: drawn on top
    Click({200, 200});                            // inside both
    Click({120, 120});                            // only the back one
    Click({320, 320});                            // only the front one
    EXPECT_EQ(Clicks(), (Journal{"front:click", "back:click", "front:click"}));
}

// The overlay is created first, so by sibling order alone the base would cover it. Its sorting
// order of 5 against 0 has to win.
TEST_F(Routing, AHigherSortingOrderCanvasIsOnTopWhateverTheHierarchySays) {
    RectTransform& overlay = MakeCanvas("Overlay", 5);
    RectTransform& base = MakeCanvas("Base", 0);
    Target(overlay, "overlay", 0, 0, 300, 300);
    Target(base, "base", 0, 0, 300, 300);
    Click({100, 100});
    EXPECT_EQ(Clicks(), (Journal{"overlay:click"}));
    // With -1 against 0 the base is now on top. The journal is not cleared, so the expected list
    // below still begins with the first click.
    overlay.gameObject().GetComponent<Canvas>()->SetSortingOrder(-1);
    Click({100, 100});
    EXPECT_EQ(Clicks(), (Journal{"overlay:click", "base:click"}));
}

TEST_F(Routing, WhatLetsAPressThroughToTheObjectBehind) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the objects they
        // change do not exist until the loop builds them and passes them in.
        void (*change_front)(GameObject& front, GameObject& group_holder);
        const char* expected;
    };
    const Case cases[] = {
        {"nothing changed", [](GameObject&, GameObject&) {}, "front:click"},
        {"group does not block",
         [](GameObject&, GameObject& g) {
             g.GetComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         "back:click"},
        {"group not interactable still blocks",
         [](GameObject&, GameObject& g) { g.GetComponent<CanvasGroup>()->SetInteractable(false); },
         "front:click"},
        {"group transparent still blocks",
         [](GameObject&, GameObject& g) { g.GetComponent<CanvasGroup>()->SetAlpha(0); },
         "front:click"},
        {"not a raycast target",
         [](GameObject& f, GameObject&) { f.GetComponent<Image>()->SetRaycastTarget(false); },
         "back:click"},
        {"graphic disabled",
         [](GameObject& f, GameObject&) { f.GetComponent<Image>()->SetEnabled(false); },
         "back:click"},
        {"object inactive", [](GameObject& f, GameObject&) { f.SetActive(false); }, "back:click"},
        {"group disabled keeps blocking",
         [](GameObject&, GameObject& g) {
             // Blocking is switched off before the group is disabled. If a disabled group still
             // counted, its false flag would let the press through to "back"; the expected
             // "front:click" shows that the group is ignored altogether.
             auto* group = g.GetComponent<CanvasGroup>();
             group->SetBlocksRaycasts(false);
             group->SetEnabled(false);
         },
         "front:click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one journal, and the check compares the whole list of clicks, so
        // leftovers from the previous case would fail this one.
        journal.clear();
        RectTransform& canvas = MakeCanvas();
        Target(canvas, "back", 0, 0, 400, 400);
        // The holder fills the same 400 x 400 area as "back" but has no graphic of its own, so it
        // takes no hit itself. It is there to carry the group above "front".
        RectTransform& holder = MakeRect(canvas, "holder", 0, 0, 400, 400);
        holder.gameObject().AddComponent<CanvasGroup>();
        GameObject& front = Target(holder, "front", 100, 100, 100, 100);
        c.change_front(front, holder.gameObject());
        // The front target covers 100 to 200 on both axes, so this point is inside both targets
        // and the case alone decides which one gets the click.
        Click({150, 150});
        EXPECT_EQ(Clicks(), (Journal{c.expected}));
        // Destroyed at once, so that the next case does not run with this canvas and its targets
        // still under the pointer.
        Engine::Current().DestroyImmediate(canvas.gameObject());
    }
}

// Alpha multiplies down the chain, while interactable and blocksRaycasts are false as soon as one
// group that counts says false. A group that ignores its parents cuts the chain above itself.
TEST_F(Routing, NestedGroupsCombineAndIgnoreParentGroupsStartsAfresh) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "back", 0, 0, 400, 400);
    RectTransform& outer = MakeRect(canvas, "outer", 0, 0, 400, 400);
    auto& outer_group = outer.gameObject().AddComponent<CanvasGroup>();
    RectTransform& inner = MakeRect(outer, "inner", 0, 0, 400, 400);
    auto& inner_group = inner.gameObject().AddComponent<CanvasGroup>();
    GameObject& front = Target(inner, "front", 100, 100, 100, 100);

    outer_group.SetAlpha(0.5f);
    inner_group.SetAlpha(0.5f);
    outer_group.SetInteractable(false);
    outer_group.SetBlocksRaycasts(false);
    // The state is a value worked out at the time of the call: 0.5 * 0.5 gives 0.25, and both
    // flags come from the outer group. It has to be fetched again after a change to a group.
    CanvasGroupState state = CanvasGroupStateOf(front);
    EXPECT_FLOAT_EQ(state.alpha, 0.25f);
    EXPECT_FALSE(state.interactable);
    EXPECT_FALSE(state.blocksRaycasts);
    Click({150, 150});
    EXPECT_EQ(Clicks(), (Journal{"back:click"}));

    // Now the inner group alone counts: its own alpha of 0.5 and its two flags, which were never
    // switched off. The outer group keeps its settings but no longer reaches "front".
    inner_group.SetIgnoreParentGroups(true);
    state = CanvasGroupStateOf(front);
    EXPECT_FLOAT_EQ(state.alpha, 0.5f);
    EXPECT_TRUE(state.interactable);
    EXPECT_TRUE(state.blocksRaycasts);
    Click({150, 150});
    EXPECT_EQ(Clicks(), (Journal{"back:click", "front:click"}));

    RaycastResult hit;
    inner_group.SetIgnoreParentGroups(false);
    // The outer group blocks again but is still not interactable. That separates the two flags:
    // the object is hit, and the result reports that it must not react.
    outer_group.SetBlocksRaycasts(true);
    // The raycast is asked directly because the journal cannot show the interactable flag. The
    // assert stops the test on a miss, before the result is read.
    ASSERT_TRUE(events->Raycast({150, 150}, hit));
    EXPECT_EQ(hit.object, &front);
    EXPECT_FALSE(hit.interactable);
}

TEST_F(Routing, AMaskHidesTheHitsOfChildrenOutsideIt) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "back", 0, 0, 600, 600);
    // The viewport covers 100 to 200. The content starts at -50 inside it, so it covers 50 to 350
    // on the canvas, and 250 is on the content but cut off by the mask. The hidden part must not
    // swallow the press either: it goes to "back".
    RectTransform& viewport = MakeRect(canvas, "viewport", 100, 100, 100, 100);
    viewport.gameObject().AddComponent<RectMask2D>();
    Target(viewport, "content", -50, -50, 300, 300);  // sticks out of the viewport
    Click({150, 150});                                // inside the viewport
    Click({250, 250});                                // on the content, outside the viewport
    EXPECT_EQ(Clicks(), (Journal{"content:click", "back:click"}));
}

TEST_F(Routing, AMaskThatHidesItsGraphicStillTakesHits) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "back", 0, 0, 600, 600);
    GameObject& viewport = Target(canvas, "viewport", 100, 100, 100, 100);
    // Hiding the mask's graphic concerns drawing. It differs from a disabled image, which does let
    // the press through.
    viewport.AddComponent<Mask>().SetShowMaskGraphic(false);
    Click({150, 150});
    EXPECT_EQ(Clicks(), (Journal{"viewport:click"}));
}

TEST_F(Routing, ATouchTapIsAClickLikeTheMouse) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "button", 100, 100, 100, 100);
    // The down and the up are given to separate frames so that the question in between is asked
    // while the finger is still held.
    Frame(InputEvent::TouchDown(7, TopLeft({150, 150})));
    EXPECT_TRUE(EventSystem::PointerTakenByUI());
    Frame(InputEvent::TouchUp(7, TopLeft({150, 150})));
    EXPECT_EQ(Clicks(), (Journal{"button:click"}));
    // A second finger does not press the pointer while the first is down.
    Frame(InputEvent::TouchDown(1, TopLeft({500, 500})));
    // Finger 1 is being held on empty space and owns the pointer, so finger 2 goes down and up on
    // the button without pressing it. The journal must still hold just the first tap.
    Frame(InputEvent::TouchDown(2, TopLeft({150, 150})));
    Frame(InputEvent::TouchUp(2, TopLeft({150, 150})));
    Frame(InputEvent::TouchUp(1, TopLeft({500, 500})));
    EXPECT_EQ(Clicks(), (Journal{"button:click"}));
}

TEST_F(Routing, EventsBubbleToTheNearestAncestorWithAHandler) {
    RectTransform& canvas = MakeCanvas();
    // The button covers 100 to 300 by 100 to 200, and the icon inside it 110 to 160 on both axes.
    // The click at 120 therefore hits the icon's graphic, and the button gets the events by
    // bubbling alone.
    RectTransform& button = MakeRect(canvas, "button", 100, 100, 200, 100);
    button.gameObject().AddComponent<Image>();
    button.gameObject().AddComponent<Recorder>(journal, "button");
    // A label and an icon: graphics without handlers of their own.
    RectTransform& icon = MakeRect(button, "icon", 10, 10, 50, 50);
    icon.gameObject().AddComponent<Image>();
    Click({120, 120});
    EXPECT_EQ(journal, (Journal{"button:enter", "button:down", "button:up", "button:click"}));

    // Handlers on the child take the events instead.
    journal.clear();
    icon.gameObject().AddComponent<Recorder>(journal, "icon");
    Click({120, 120});
    // There is no "icon:enter" because the pointer has been resting on the icon since the first
    // click. The new recorder joins an object that is already hovered.
    EXPECT_EQ(journal, (Journal{"icon:down", "icon:up", "icon:click"}));

    // The press bubbles to the button's down handler, so the button is the pressed object; a
    // click handler on the child alone is a different object and gets no click.
    journal.clear();
    // Removed at once, before the next click, so that the icon no longer has a down handler and
    // the press can bubble again.
    Engine::Current().DestroyImmediate(*icon.gameObject().GetComponent<Recorder>());
    icon.gameObject().AddComponent<ClickOnly>(journal);
    Click({120, 120});
    EXPECT_EQ(journal, (Journal{"button:down", "button:up"}));
}

TEST_F(Routing, AClickNeedsTheReleaseOverThePressedObject) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "a", 0, 0, 100, 100);
    Target(canvas, "b", 200, 0, 100, 100);
    Press({50, 50});
    // The press belongs to "a", so "a" gets the up event, although the pointer is over "b" by
    // then.
    Release({250, 50});  // released over another object: up, no click
    EXPECT_EQ(Clicks(), Journal{});
    journal.clear();
    Press({50, 50});
    MoveTo({55, 50});
    Release({52, 52});
    // The list begins with "b:exit" because the pointer was left on "b" by the first release. The
    // small move in between stays inside "a" and does not spoil the click.
    EXPECT_EQ(journal, (Journal{"b:exit", "a:enter", "a:down", "a:up", "a:click"}));
}

TEST_F(Routing, APressAndReleaseInOneFrameIsAClick) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "a", 0, 0, 100, 100);
    // The input is fed by hand so that both events fall into a single step. Looking just at the
    // button's state at the end of the frame would show it released and miss the press, so the two
    // events have to be handled in order.
    input.BeginFrame();
    input.HandleEvent(InputEvent::MouseDown(0, TopLeft({50, 50})));
    input.HandleEvent(InputEvent::MouseUp(0, TopLeft({50, 50})));
    engine.Step(kFrame);
    EXPECT_EQ(Clicks(), (Journal{"a:click"}));
}

TEST_F(Routing, ADragPastTheThresholdGoesToTheDragHandlerAndCancelsTheClick) {
    RectTransform& canvas = MakeCanvas();
    RectTransform& scroll = MakeRect(canvas, "scroll", 0, 0, 400, 400);
    // The scroll area needs a graphic of its own to be hit outside the item. Here the pointer
    // stays on the item, which covers 100 to 200, and the drag events bubble up from it.
    scroll.gameObject().AddComponent<Image>();
    auto& drag = scroll.gameObject().AddComponent<DragRecorder>(journal);
    Target(scroll, "item", 100, 100, 100, 100);

    Press({150, 150});
    MoveTo({155, 150});  // under the 10 px threshold: nothing yet
    EXPECT_EQ(journal, (Journal{"item:enter", "item:down", "drag:init"}));
    // This point is 25 px from the press and so past the threshold. This one frame begins the
    // drag, gives the item its up event early and delivers the first move; the item gets no click
    // later.
    MoveTo({175, 150});
    MoveTo({185, 150});
    Release({185, 150});
    EXPECT_EQ(journal, (Journal{"item:enter", "item:down", "drag:init", "drag:begin", "item:up",
                                "drag:move", "drag:move", "drag:end"}));
    // The delta is counted from the previous position, 185 - 175 = 10, and not from the press,
    // which would be 35. The release at the same point adds no further move.
    EXPECT_EQ(drag.last_delta, Vec2(10, 0));

    // Below the threshold it stays a click of the item, and the drag handler only saw init.
    journal.clear();
    // Going from 185 back to 150 stays inside the item, so no enter or exit is written. The drag
    // never begins at 6 px, and so it has no end event either.
    Press({150, 150});
    MoveTo({156, 150});
    Release({156, 150});
    EXPECT_EQ(journal, (Journal{"item:down", "drag:init", "item:up", "item:click"}));
}

TEST_F(Routing, SubmitGoesToTheSelectedObject) {
    RectTransform& canvas = MakeCanvas();
    RectTransform& field = MakeRect(canvas, "field", 0, 0, 100, 100);
    field.gameObject().AddComponent<Image>();
    field.gameObject().AddComponent<Submitted>(journal);
    // Without a selected object the key has no receiver; it does not fall back to the object under
    // the pointer or to the first one that handles submit.
    Key(Key::Return);  // nothing selected
    EXPECT_EQ(journal, Journal{});
    // Selecting sends the select event, which is why "select" stands before the two submits.
    // Return and Space both count as submit.
    events->SetSelectedGameObject(&field.gameObject());
    Key(Key::Return);
    Key(Key::Space);
    EXPECT_EQ(journal, (Journal{"select", "submit", "submit"}));
    // A press on empty space clears the selection.
    Click({500, 500});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    Key(Key::Return);
    // Still the same three entries: the last Return reached nobody, because the click at 500 was
    // outside the 100 x 100 field and cleared the selection.
    EXPECT_EQ(journal.size(), 3u);
}

// Two questions are kept apart here. PointerTakenByUI() is settled by where the press began and
// holds until that press is over, while IsPointerOverUI() follows the pointer's present position.
TEST_F(Routing, TheGameCanTellAPressTakenByTheUi) {
    RectTransform& canvas = MakeCanvas();
    Target(canvas, "button", 0, 0, 100, 100);
    Press({50, 50});
    EXPECT_TRUE(EventSystem::PointerTakenByUI());
    MoveTo({300, 300});  // dragged off the button: still the UI's press
    EXPECT_TRUE(EventSystem::PointerTakenByUI());
    EXPECT_FALSE(events->IsPointerOverUI());
    Release({300, 300});
    EXPECT_TRUE(EventSystem::PointerTakenByUI());  // the release frame still belongs to it
    // A frame without input is needed for the answer to change, since the frame of the release
    // still counts as part of the press.
    IdleFrame();
    EXPECT_FALSE(EventSystem::PointerTakenByUI());
    Press({300, 300});  // on the road, not the UI
    EXPECT_FALSE(EventSystem::PointerTakenByUI());
    Release({300, 300});
}

TEST_F(Routing, EnterAndExitFollowTheHoveredObject) {
    RectTransform& canvas = MakeCanvas();
    GameObject& panel = Target(canvas, "panel", 0, 0, 400, 400);
    Target(*panel.GetComponent<RectTransform>(), "child", 100, 100, 100, 100);
    MoveTo({50, 50});
    // No "panel:exit" is written here: the panel is an ancestor of the child and stays hovered.
    // Between siblings, as with "a" and "b" above, the old object does get an exit.
    MoveTo({150, 150});  // into the child, still inside the panel
    MoveTo({50, 50});    // back to the panel only
    MoveTo({500, 500});  // off everything
    EXPECT_EQ(journal, (Journal{"panel:enter", "child:enter", "child:exit", "panel:exit"}));
}

}  // namespace

namespace {

TEST_F(Routing, APointerAtRestNoticesItsObjectGoingAway) {
    RectTransform& canvas = MakeCanvas();
    GameObject& panel = Target(canvas, "panel", 0, 0, 400, 400);
    GameObject& child = Target(*panel.GetComponent<RectTransform>(), "child", 100, 100, 100, 100);
    MoveTo({150, 150});
    // pointerEnter is a handle, so the object is read through Get(), which gives null once nothing
    // is hovered.
    EXPECT_EQ(events->pointer().pointerEnter.Get(), &child);
    IdleFrame();  // at rest: the same hit
    EXPECT_EQ(events->pointer().pointerEnter.Get(), &child);
    // The pointer does not move, so no input event announces the change. The event system has to
    // repeat its hit test in the next frame, hence the idle frame before each check.
    child.SetActive(false);
    IdleFrame();
    // With the child gone, the panel behind it is the next hit at the same point, and the pointer
    // still counts as over the UI.
    EXPECT_EQ(events->pointer().pointerEnter.Get(), &panel);
    EXPECT_TRUE(events->IsPointerOverUI());
    panel.SetActive(false);
    IdleFrame();
    EXPECT_EQ(events->pointer().pointerEnter.Get(), nullptr);
    EXPECT_FALSE(events->IsPointerOverUI());
}

}  // namespace
