#pragma once

// Routes the pointer and the submit keys to UI objects. Installed once per engine (the runner
// does it when there is a window); it runs in the engine's input phase, before any Update, so
// game code in Update can ask whether the UI took the pointer:
//
//   if (!engine::EventSystem::PointerTakenByUI()) { steer(); }
//
// Each frame it reads the one pointer of engine::Input (mouse button 0 or the first finger):
//   - hit test: the top-most graphic under the pointer over all canvases (higher sortingOrder
//     first, then later in hierarchy order), that is active, raycastTarget, inside its rectangle
//     and every mask above it, and not under a canvas group with blocksRaycasts off;
//   - enter / exit as the hovered object changes;
//   - press: initialise-potential-drag, then pointer down on the hit or its nearest ancestor
//     with a handler (bubbling; with no down handler, the click handler's object takes the
//     press), and the drag target found the same way; a press elsewhere clears the selection
//     unless the pressed object is selectable;
//   - moving while held: begin drag once the pointer has moved dragThreshold pixels from the
//     press, then drag each frame it moves; when a drag starts on another object than the
//     pressed one, the press gets pointer up and no click follows;
//   - release: pointer up on the pressed object, click when released over the same object
//     without a drag, end drag on the drag target;
//   - mouse wheel: scroll on the object under the pointer (bubbling);
//   - Return or Space: submit on the selected object (bubbling).
// Events are delivered in that order within a frame, so a press and release in one frame is a
// click. The hit test runs when the pointer moves, presses or releases; a pointer at rest keeps
// its last hit while that object stays active (so a panel appearing under a mouse at rest is
// hovered once the mouse moves).

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/ui/event_data.h"

namespace engine {

class Canvas;
class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    // The canvas groups above the graphic allow interaction.
    bool interactable = true;
};

class EventSystem {
public:
    // Adds the input-phase hook; the returned system is current until destroyed or until
    // another is installed (then none is current once it goes).
    static std::unique_ptr<EventSystem> Install(Engine& engine);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* Current() { return current_; }
    // True when there is a current event system and the pointer's present press began on a UI
    // graphic: from the frame of the press to the frame of the release, both included.
    static bool PointerTakenByUI();

    // One frame of routing from Input (the hook calls it).
    void Process();

    // Over a hit-blocking UI graphic now.
    bool IsPointerOverUI() const { return over_ui_; }
    // The press in progress (or released this frame) started on a UI graphic.
    bool PressTakenByUI() const { return press_taken_; }

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Sends deselect to the old and select to the new object.
    void SetSelectedGameObject(GameObject* object);

    // Pixels one wheel notch scrolls.
    static constexpr float kPixelsPerWheelNotch = 40.0f;

    float dragThreshold() const { return drag_threshold_; }
    void SetDragThreshold(float pixels) { drag_threshold_ = pixels; }

    // The top-most hit at a screen point; false when nothing blocks it.
    bool Raycast(Vec2 screen, RaycastResult& result);
    // Every hit at a point, top-most first (reuses out's storage).
    void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out);

    const PointerEventData& pointer() const { return pointer_; }

private:
    explicit EventSystem(Engine& engine);
    void ProcessPress(GameObject* hit);
    void ProcessRelease(GameObject* hit);
    void ProcessMove();
    void ProcessHover(GameObject* hit);
    void ProcessSubmit();
    void ProcessScroll(GameObject* hit, Vec2 notches);

    static inline EventSystem* current_ = nullptr;
    Engine& engine_;
    Engine::HookId hook_ = 0;
    PointerEventData pointer_;
    Handle<GameObject> selected_;
    Handle<GameObject> last_pressed_;
    bool selecting_ = false;
    Vec2 last_position_{0.0f, 0.0f};
    bool have_last_position_ = false;
    bool have_hit_ = false;
    bool pressed_ = false;
    bool over_ui_ = false;
    bool press_taken_ = false;
    float drag_threshold_ = 10.0f;
    std::vector<RaycastResult> hits_;
    std::vector<Canvas*> canvases_;
    std::vector<GameObject*> enter_chain_;
};

}  // namespace engine
