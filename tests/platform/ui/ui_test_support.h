#pragma once

// A UI test world: a fresh engine, an 800 x 600 screen, an Input fed by hand and the event
// system, with helpers to build rectangles and to press, move and release the pointer through
// the same Input path the autopilot uses. Positions are screen pixels, origin bottom-left.

#include <memory>

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace ui_test {

class UiFixture : public testing_support::EngineFixture {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    UiFixture() { engine::Screen::SetSize(kWidth, kHeight); }

    // A root canvas at scale 1 over the whole screen.
    engine::RectTransform& MakeCanvas(const char* name = "Canvas", int sorting_order = 0) {
        engine::GameObject& o = engine::GameObject::Create(name);
        auto& rt = o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::Canvas>().SetSortingOrder(sorting_order);
        return rt;
    }
    // A child pinned by its bottom-left corner at (x, y) of the parent, of size w x h.
    engine::RectTransform& MakeRect(engine::RectTransform& parent, const char* name, float x,
                                    float y, float w, float h) {
        engine::GameObject& o = engine::GameObject::Create(name);
        o.transform().SetParent(&parent.transform(), false);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition({x, y});
        rt.SetSizeDelta({w, h});
        return rt;
    }

    // Each runs one frame.
    void Press(engine::Vec2 p) { Frame(engine::InputEvent::MouseDown(0, TopLeft(p))); }
    void Release(engine::Vec2 p) { Frame(engine::InputEvent::MouseUp(0, TopLeft(p))); }
    void MoveTo(engine::Vec2 p) { Frame(engine::InputEvent::MouseMove(TopLeft(p))); }
    // A tap: down and up within the frame.
    void Key(engine::Key key) {
        input.BeginFrame();
        input.HandleEvent(engine::InputEvent::KeyDown(key));
        input.HandleEvent(engine::InputEvent::KeyUp(key));
        engine.Step(kFrame);
    }
    // Press in one frame, release in the next, at the same place.
    void Click(engine::Vec2 p) {
        Press(p);
        Release(p);
    }
    void Frame(const engine::InputEvent& event) {
        input.BeginFrame();
        input.HandleEvent(event);
        engine.Step(kFrame);
    }
    void IdleFrame() {
        input.BeginFrame();
        engine.Step(kFrame);
    }

    static engine::Vec2 TopLeft(engine::Vec2 p) {
        return {p.x, static_cast<float>(kHeight - 1) - p.y};
    }

    engine::Input input{kWidth, kHeight};
    std::unique_ptr<engine::EventSystem> events = engine::EventSystem::Install(engine);
};

}  // namespace ui_test
