#pragma once

// A horizontal strip of items in a scroll view for carousel and snapping tests: a 400 x 200
// view centred at (400, 300) over content padded by 150 on both sides, so that item i (100 wide)
// sits at x = 100 i from the view's centre when the content rests at its left end, and
// normalised x = i / (count - 1) centres it. The tween service runs.

#include <memory>
#include <string>
#include <vector>

#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace scroll_test {

class StripFixture : public ui_test::UiFixture {
protected:
    static constexpr float kItem = 100.0f;
    static constexpr float kPad = 150.0f;

    void BuildStrip(int count, bool vertical = false) {
        engine::RectTransform& view = MakeRect(canvas, "Scroll", 200, 200, 400, 200);
        view.SetPivot({0.5f, 0.5f});
        view.SetAnchoredPosition({400, 300});
        view.gameObject().AddComponent<engine::Image>();
        view.gameObject().AddComponent<engine::RectMask2D>();
        scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
        scroll->SetVertical(vertical);
        content = &MakeRect(view, "Content", 0, 0, 2 * kPad + count * kItem, 200);
        scroll->SetContent(content);
        for (int i = 0; i < count; ++i)
            AddItem("Item" + std::to_string(i), i);
        IdleFrame();
    }
    engine::RectTransform& AddItem(const std::string& name, int slot) {
        engine::RectTransform& item =
            MakeRect(*content, name.c_str(), kPad + slot * kItem, 0, kItem, 200);
        item.SetPivot({0.5f, 0.5f});
        item.SetAnchoredPosition({kPad + slot * kItem + kItem / 2, 100});
        item.gameObject().AddComponent<engine::Image>();
        items.push_back(&item);
        return item;
    }
    engine::GameObject& ItemObject(int i) {
        return items[static_cast<std::size_t>(i)]->gameObject();
    }
    // Runs frames for `seconds` of game time.
    void Seconds(float seconds) {
        for (float t = 0; t < seconds; t += kFrame)
            IdleFrame();
    }
    // A drag by dx from the view's centre in steps, then a release; `stepFrames` idle frames
    // between steps make it slow.
    void Drag(float dx, int steps = 6, int stepFrames = 0) {
        const engine::Vec2 start{400, 300};
        Press(start);
        for (int s = 1; s <= steps; ++s) {
            MoveTo({start.x + dx * s / steps, start.y});
            for (int f = 0; f < stepFrames; ++f)
                IdleFrame();
        }
        Release({start.x + dx, start.y});
    }

    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
    engine::RectTransform& canvas = MakeCanvas();
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    std::vector<engine::RectTransform*> items;
};

}  // namespace scroll_test
