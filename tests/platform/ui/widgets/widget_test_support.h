#pragma once

// Builders for widget tests on top of the UI fixture: a canvas at scale 1 over an 800 x 600
// screen and rectangles pinned by their bottom-left corner.

#include <string>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_support.h"

namespace widget_test {

class WidgetFixture : public ui_test::UiFixture {
protected:
    // An object with an Image (so the pointer can hit it) and a component T.
    template <class T>
    T& MakeWidget(engine::RectTransform& parent, const char* name, float x, float y, float w,
                  float h) {
        engine::RectTransform& rect = MakeRect(parent, name, x, y, w, h);
        rect.gameObject().AddComponent<engine::Image>();
        return rect.gameObject().AddComponent<T>();
    }
    template <class T = engine::Text>
    T& MakeLabel(engine::RectTransform& parent, const char* name) {
        engine::RectTransform& rect = MakeRect(parent, name, 0, 0, 100, 30);
        return rect.gameObject().AddComponent<T>();
    }
    static engine::RectTransform& RectOf(engine::Component& c) {
        return *c.gameObject().GetComponent<engine::RectTransform>();
    }
    static engine::Vec2 CentreOf(engine::Component& c) { return RectOf(c).WorldRect().Center(); }

    engine::RectTransform& canvas = MakeCanvas();
};

}  // namespace widget_test
