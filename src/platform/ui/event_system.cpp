/*
 * Turns the mouse and submit keys into calls on the handler components of UI objects, once per
 * frame from a hook in the engine's input phase. A pass finds the top-most graphic under the
 * pointer, then handles hover, press, movement, release, wheel and submit in that order, because
 * later steps read what earlier ones stored. A single pointer record is shared by the pointer
 * events and carries press, drag and click state between frames. Objects kept across frames are
 * held as handles and looked up again when a step needs them.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/ui_walk.h"

namespace engine {

namespace {

// Two presses of the same object this close together count as a double click.
constexpr double kDoubleClickSeconds = 0.3;

// Null for a null object as well as for a root, which is what ends the upward walks in
// ProcessHover.
GameObject* ParentObject(GameObject* object) {
    Transform* parent = object ? object->transform().Parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

}  // namespace

GameObject* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

std::unique_ptr<EventSystem> EventSystem::Install(Engine& engine) {
    return std::unique_ptr<EventSystem>(new EventSystem(engine));
}

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    // The newest system becomes the current one; an earlier one still exists but static queries no
    // longer see it.
    current_ = this;
    pointer_.eventSystem = this;
    hits_.reserve(16);
    canvases_.reserve(8);
    enter_chain_.reserve(16);
    // The hook captures this object's address, so it has to be removed before the object goes,
    // which the destructor does.
    hook_ = engine_.AddHook(FramePhase::Input, [this] { Process(); });
}

EventSystem::~EventSystem() {
    // The engine may already be gone, so the reference is used only while that same engine is
    // still the current one.
    if (Engine::CurrentOrNull() == &engine_)
        engine_.RemoveHook(hook_);
    // No earlier system comes back: it may be gone by now.
    if (current_ == this)
        current_ = nullptr;
}

bool EventSystem::PointerTakenByUI() {
    return current_ && current_->press_taken_;
}

bool EventSystem::Raycast(Vec2 screen, RaycastResult& result) {
    RaycastAll(screen, hits_);
    // On a miss the caller's result keeps whatever it held before.
    if (hits_.empty())
        return false;
    result = hits_.front();
    return true;
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    // The canvas list is a member used as scratch space, so its storage is reused from one hit
    // test to the next.
    ui_walk::CollectRootCanvases(engine_, canvases_);
    for (Canvas* canvas : canvases_) {
        auto visit = [&](Graphic& graphic, const UiNodeState& state) {
            if (!graphic.raycastTarget() || !state.group.blocksRaycasts)
                return;
            if (!ui_walk::ScreenRectOf(state).Contains(screen))
                return;
            if (state.clipped && !state.clip.Contains(screen))
                return;
            // The graphic's own test works in its local space, so the screen point is converted
            // first; it runs last, after the simpler rejections.
            if (!graphic.IsRaycastLocationValid(state.space.ToLocal(screen)))
                return;
            out.push_back(
                RaycastResult{&graphic, &graphic.gameObject(), canvas, state.group.interactable});
        };
        // The walk follows draw order, so a panel and the button on it arrive as panel, button and
        // are then turned round to button, panel.
        ui_walk::WalkCanvas(*canvas, visit);
    }
    // Drawn last is on top.
    std::reverse(out.begin(), out.end());
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = selected_.Get();
    // A selection change requested from inside a select or deselect handler is dropped, not
    // queued, which keeps handlers from recursing.
    if (old == object || selecting_)
        return;
    selecting_ = true;
    // Stored before any handler runs, so even the deselect handlers see the new object as the
    // current selection.
    selected_ = Handle<GameObject>(object);
    BaseEventData data;
    data.eventSystem = this;
    ui_events::Execute<DeselectHandler>(old, [&](DeselectHandler& h) { h.OnDeselect(data); });
    // Both events share one record, so a used mark left by deselect must not reach the select
    // handlers.
    data.Reset();
    ui_events::Execute<SelectHandler>(object, [&](SelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

void EventSystem::Process() {
    if (!Input::CurrentOrNull())
        return;
    // Cleared a frame late on purpose of the release frame: ProcessRelease only ends the press, so
    // Update can still see in that frame that the UI had it.
    if (!pressed_)
        press_taken_ = false;
    const Vec2 position = Input::MousePosition();
    // The first frame has no earlier position to compare with, so its movement counts as zero
    // rather than a jump from the origin.
    pointer_.delta = have_last_position_ ? position - last_position_ : Vec2(0.0f);
    last_position_ = position;
    have_last_position_ = true;
    pointer_.position = position;

    // A pointer at rest keeps its last hit while that object is still there: the hit test
    // walks every canvas, and most frames nothing moves.
    const bool pressing = Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0);
    GameObject* last_hit = pointer_.pointerCurrentRaycast.Get();
    const bool at_rest = !pressing && !pointer_.IsPointerMoving() && have_hit_;
    GameObject* hit_object = nullptr;
    // A null last hit is reused only if the last test really missed. Null while over_ui_ is set
    // means the object has since gone, so the test runs again.
    if (at_rest && (!last_hit ? !over_ui_ : last_hit->activeInHierarchy())) {
        hit_object = last_hit;
    } else {
        RaycastResult hit;
        over_ui_ = Raycast(position, hit);
        hit_object = over_ui_ ? hit.object : nullptr;
        pointer_.pointerCurrentRaycast = Handle<GameObject>(hit_object);
        have_hit_ = true;
    }

    // Hover goes first, so an object gets its enter event before a press that lands on it in the
    // same frame.
    ProcessHover(hit_object);
    if (Input::GetMouseButtonDown(0))
        ProcessPress(hit_object);
    if (pressed_)
        ProcessMove();
    // A release is ignored unless this system handled the press that began it.
    if (pressed_ && Input::GetMouseButtonUp(0))
        ProcessRelease(hit_object);
    if (const Vec2 wheel = Input::MouseScrollDelta(); wheel.x != 0.0f || wheel.y != 0.0f)
        ProcessScroll(hit_object, wheel);
    ProcessSubmit();
}

void EventSystem::ProcessScroll(GameObject* hit, Vec2 notches) {
    PointerEventData& p = pointer_;
    // One notch down, (0, -1), becomes (0, 40).
    p.Reset();
    // Turning the wheel towards the player (down) shows what lies below: the content moves up.
    p.scrollDelta = -notches * kPixelsPerWheelNotch;
    ui_events::ExecuteHierarchy<ScrollHandler>(hit, [&](ScrollHandler& h) { h.OnScroll(p); });
    // The pointer record is shared, so the scroll amount is removed before other events can carry
    // it.
    p.scrollDelta = Vec2(0.0f);
}

void EventSystem::ProcessHover(GameObject* hit) {
    GameObject* old = pointer_.pointerEnter.Get();
    if (old == hit)
        return;
    // Exit from the old object up to (not including) the first ancestor the new one shares.
    GameObject* common = nullptr;
    // Moving from an icon in button A to button B, both in one panel, sends exit to the icon and
    // A, then enter to B; the panel hears nothing because the pointer never left it.
    for (GameObject* o = old; o; o = ParentObject(o)) {
        if (hit && hit->transform().IsChildOf(o->transform())) {
            common = o;
            break;
        }
        pointer_.Reset();
        ui_events::Execute<PointerExitHandler>(
            o, [&](PointerExitHandler& h) { h.OnPointerExit(pointer_); });
    }
    // Updated between the two loops, so exit handlers still read the old object here and enter
    // handlers read the new one.
    pointer_.pointerEnter = Handle<GameObject>(hit);
    for (GameObject* o = hit; o && o != common; o = ParentObject(o)) {
        pointer_.Reset();
        ui_events::Execute<PointerEnterHandler>(
            o, [&](PointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
    }
}

void EventSystem::ProcessPress(GameObject* hit) {
    PointerEventData& p = pointer_;
    p.Reset();
    p.button = 0;
    p.eligibleForClick = true;
    // With the movement zeroed, ProcessMove does nothing in the press frame, so a drag starts in a
    // later frame at the earliest.
    p.delta = Vec2(0.0f);
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = Handle<GameObject>(hit);
    pressed_ = true;
    press_taken_ = hit != nullptr;

    // A press on something that cannot be selected clears the selection.
    if (ui_events::GetEventHandler<SelectHandler>(hit) != selected_.Get())
        SetSelectedGameObject(nullptr);

    GameObject* pressed = ui_events::ExecuteHierarchy<PointerDownHandler>(
        hit, [&](PointerDownHandler& h) { h.OnPointerDown(p); });
    // With no pointer down handler, the object that handles clicks is recorded as pressed, since
    // the release compares against it to decide on a click.
    if (!pressed)
        pressed = ui_events::GetEventHandler<PointerClickHandler>(hit);

    const double now = engine_.clock().unscaled_time;
    // Presses on one object at 1.0, 1.2 and 1.4 seconds count 1, 2, 3; another at 2.0 starts again
    // at 1. The count is set after the pointer down handlers have run, so those still read the
    // previous value.
    if (pressed && pressed == last_pressed_.Get() && now - p.clickTime < kDoubleClickSeconds)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    last_pressed_ = Handle<GameObject>(pressed);

    p.pointerPress = Handle<GameObject>(pressed);
    p.rawPointerPress = Handle<GameObject>(hit);
    // Looked up apart from the pressed object: a press on a button inside a scroll view can have
    // the button pressed and the view as drag target.
    GameObject* drag = ui_events::GetEventHandler<DragHandler>(hit);
    p.pointerDrag = Handle<GameObject>(drag);
    if (drag) {
        ui_events::Execute<InitializePotentialDragHandler>(
            drag, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
    }
}

void EventSystem::ProcessMove() {
    PointerEventData& p = pointer_;
    GameObject* drag = p.pointerDrag.Get();
    if (!drag || !p.IsPointerMoving())
        return;
    if (!p.dragging) {
        // Measured from the press, not from the last frame, so slow movement adds up. With a
        // threshold of 10, going from (100, 100) to (106, 108) is exactly 10 and begins the drag.
        const float moved = glm::length(p.position - p.pressPosition);
        if (p.useDragThreshold && moved < drag_threshold_)
            return;
        p.Reset();
        ui_events::Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(p); });
        // Set after the begin handlers, which therefore still read dragging as false.
        p.dragging = true;
    }
    // A drag taken by another object (a scroll view around a button) ends the press.
    GameObject* pressed = p.pointerPress.Get();
    // Clearing pointerPress below makes this happen once per press, although the check runs on
    // each dragged frame.
    if (pressed && pressed != drag) {
        p.Reset();
        ui_events::Execute<PointerUpHandler>(pressed,
                                             [&](PointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress = {};
        p.rawPointerPress = {};
    }
    // The handlers called above may have changed or removed the target, so it is read again;
    // Execute accepts null.
    drag = p.pointerDrag.Get();
    p.Reset();
    ui_events::Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(p); });
}

void EventSystem::ProcessRelease(GameObject* hit) {
    PointerEventData& p = pointer_;
    GameObject* pressed = p.pointerPress.Get();
    p.Reset();
    ui_events::Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(p); });
    // Resolved from what lies under the pointer now, so releasing over a button's label still
    // finds the button, while releasing elsewhere finds another object or none.
    GameObject* click_target = ui_events::GetEventHandler<PointerClickHandler>(hit);
    if (pressed && pressed == click_target && p.eligibleForClick) {
        p.Reset();
        ui_events::Execute<PointerClickHandler>(
            pressed, [&](PointerClickHandler& h) { h.OnPointerClick(p); });
    }
    GameObject* drag = p.pointerDrag.Get();
    // A drag target that never passed the threshold got no begin event, so it gets no end event
    // either.
    if (drag && p.dragging) {
        p.Reset();
        ui_events::Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(p); });
    }
    // The press state is cleared only after all handlers have run, so they can still read it
    // during up, click and end drag.
    p.eligibleForClick = false;
    p.pointerPress = {};
    p.rawPointerPress = {};
    p.pointerDrag = {};
    p.dragging = false;
    pressed_ = false;
}

void EventSystem::ProcessSubmit() {
    GameObject* selected = selected_.Get();
    // An object can stay selected while inactive; it just receives no submit until it is active
    // again.
    if (!selected || !selected->activeInHierarchy())
        return;
    if (!Input::GetKeyDown(Key::Return) && !Input::GetKeyDown(Key::Space))
        return;
    BaseEventData data;
    data.eventSystem = this;
    ui_events::ExecuteHierarchy<SubmitHandler>(selected,
                                               [&](SubmitHandler& h) { h.OnSubmit(data); });
}

}  // namespace engine
