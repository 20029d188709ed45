// The lists page of the UI demo as the game loads it: every list, the carousel and the
// snapping components bind without a mistake, and injected drags, clicks and wheel turns reach
// them as a player's would (portrait screen, no drawing).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/ui_demo_lists_context.h"
#include "game/screens/ui_demo_scene.h"
#include "game/ui/abstract_ui_binding_list.h"
#include "game/ui/ui_root_binding.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/serialize/asset_database.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Rect;
using engine::Vec2;

class UIDemoListsPage : public testing_support::EngineFixture {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        engine::Screen::SetSize(kWidth, kHeight);
        RegisterUIListsDemoTypes();
        engine::AssetDatabase::Install(&assets);
        log = std::make_unique<testing_support::LogCapture>();
        root = BuildUIDemoScene(*engine.ActiveScene(), "lists");
        ASSERT_NE(root, nullptr);
        Idle(2);
        auto* controller = root->GetComponent<UIListsDemoController>();
        ASSERT_NE(controller, nullptr);
        lists = controller->Lists();
        ASSERT_NE(lists, nullptr);
        Seconds(1.0f);  // first refreshes and snaps settle
    }
    void TearDown() override {
        log.reset();
        EngineFixture::TearDown();
        engine::AssetDatabase::Install(nullptr);
    }

    GameObject& Find(const std::string& path) {
        engine::Transform* t = root->transform().Find("SafeArea/Panel/" + path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    Rect ScreenRect(const std::string& path) {
        return Find(path).GetComponent<engine::RectTransform>()->WorldRect();
    }
    std::string TextOf(const std::string& path) {
        return Find(path).GetComponent<engine::Text>()->text();
    }
    // The labels of a list's active children below `label`, in child order.
    std::vector<std::string> Shown(const std::string& content, const std::string& label) {
        std::vector<std::string> out;
        for (engine::Transform* c : Find(content).transform().Children()) {
            if (!c->gameObject().activeSelf())
                continue;
            if (engine::Transform* l = c->Find(label))
                out.push_back(l->gameObject().GetComponent<engine::Text>()->text());
        }
        return out;
    }

    void Event(const engine::InputEvent& e) {
        input.BeginFrame();
        input.HandleEvent(e);
        engine.Step(kFrame);
    }
    static Vec2 TopLeft(Vec2 p) { return {p.x, kHeight - 1.0f - p.y}; }
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            input.BeginFrame();
            engine.Step(kFrame);
        }
    }
    void Seconds(float s) { Idle(static_cast<int>(std::ceil(s / kFrame))); }
    void Click(Vec2 p) {
        Event(engine::InputEvent::MouseDown(0, TopLeft(p)));
        Event(engine::InputEvent::MouseUp(0, TopLeft(p)));
    }
    // A drag from `from` by `by`, in `steps` moves of one frame each, then a release.
    void Drag(Vec2 from, Vec2 by, int steps) {
        Event(engine::InputEvent::MouseDown(0, TopLeft(from)));
        for (int s = 1; s <= steps; ++s)
            Event(engine::InputEvent::MouseMove(TopLeft(from + by * (float(s) / steps))));
        Event(engine::InputEvent::MouseUp(0, TopLeft(from + by)));
    }

    engine::Input input{kWidth, kHeight};
    std::unique_ptr<engine::EventSystem> events = engine::EventSystem::Install(engine);
    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
    engine::AssetDatabase assets{DRIFT_SOURCE_ASSETS};
    std::unique_ptr<testing_support::LogCapture> log;
    GameObject* root = nullptr;
    ListsDemoContext* lists = nullptr;
};

TEST_F(UIDemoListsPage, EveryListBindsWithoutMistakesAndShowsItsItems) {
    EXPECT_EQ(log->CountAt(LogLevel::Error), 0);
    EXPECT_EQ(log->CountAt(LogLevel::Warning), 0);
    const std::vector<std::string> rows = {"Row 1", "Row 2", "Row 3", "Row 4", "Row 5", "Row 6"};
    EXPECT_EQ(Shown("Rows/Content", "Name"), rows);
    EXPECT_EQ(Shown("PooledRows/Content", "Name"), rows);
    // The pool's eight slots come after the header; two wait inactive.
    EXPECT_EQ(Find("PooledRows/Content").transform().ChildCount(), 1 + 8);
    EXPECT_EQ(Find("Carousel/Content").transform().ChildCount(), 8);
    EXPECT_EQ(Find("LevelStrip/Content").transform().ChildCount(), 10);
    std::vector<std::string> kinds;
    for (engine::Transform* c : Find("Mixed").transform().Children())
        kinds.push_back(c->gameObject().name());
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"Chip(Clone)", "BadgeChip(Clone)", "Chip(Clone)",
                                        "BadgeChip(Clone)", "Chip(Clone)", "BadgeChip(Clone)"}));
    // Each card shows its spawned badge, named by its context's holder (the spawner takes the
    // name too).
    engine::Transform* badge = Find("Carousel/Content").transform().GetChild(1)->Find("Body/Bolt");
    ASSERT_NE(badge, nullptr);
    ASSERT_EQ(badge->ChildCount(), 1);
    EXPECT_EQ(badge->GetChild(0)->gameObject().name(), "Bolt");
    EXPECT_EQ(TextOf("Selected"), "Selected: Rock Canyon");
    EXPECT_EQ(TextOf("Centred"), "Centred: Level 1");
}

TEST_F(UIDemoListsPage, ADraggedCarouselSnapsTheCardItStopsAtIntoTheCentre) {
    const Rect view = ScreenRect("Carousel");
    // Slowly, so the content stops about 1.2 cards on (a card with its gap is 170 px here).
    Event(engine::InputEvent::MouseDown(0, TopLeft(view.Center())));
    for (int s = 1; s <= 20; ++s) {
        Event(engine::InputEvent::MouseMove(TopLeft(view.Center() + Vec2(-205.0f * s / 20, 0))));
        Idle(3);
    }
    Event(engine::InputEvent::MouseUp(0, TopLeft(view.Center() + Vec2(-205, 0))));
    Seconds(1.0f);
    DemoCard* chosen = lists->selectedCard();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen, lists->card(1));
    EXPECT_EQ(TextOf("Selected"), "Selected: Desert Run");
    const Rect card = Find("Carousel/Content")
                          .transform()
                          .GetChild(1)
                          ->gameObject()
                          .GetComponent<engine::RectTransform>()
                          ->WorldRect();
    EXPECT_NEAR(card.Center().x, view.Center().x, 1.5f);

    // A fast fling carries the choice past where the finger let go.
    Drag(view.Center(), {-120, 0}, 3);
    Seconds(1.2f);
    EXPECT_NE(lists->selectedCard(), lists->card(1));
    EXPECT_NE(lists->selectedCard(), lists->card(2));

    // The button selects through the context: the next card slides in.
    DemoCard* before = lists->selectedCard();
    Click(ScreenRect("NextCard").Center());
    Seconds(1.0f);
    int index = 0;
    while (lists->card(index) != before)
        ++index;
    EXPECT_EQ(lists->selectedCard(), lists->card((index + 1) % 8));
}

TEST_F(UIDemoListsPage, TheLevelStripReportsTheLevelInTheMiddleAndJumpsToLevelSeven) {
    const Rect strip = ScreenRect("LevelStrip");
    Event(engine::InputEvent::MouseDown(0, TopLeft(strip.Center())));
    for (int s = 1; s <= 20; ++s) {
        Event(engine::InputEvent::MouseMove(TopLeft(strip.Center() + Vec2(-184.0f * s / 20, 0))));
        Idle(3);
    }
    Event(engine::InputEvent::MouseUp(0, TopLeft(strip.Center() + Vec2(-184, 0))));
    Seconds(1.0f);
    // Tiles are 92 px apart here: two tiles on.
    EXPECT_EQ(lists->centredLevel(), lists->level(2));
    EXPECT_EQ(TextOf("Centred"), "Centred: Level 3");
    Click(ScreenRect("ChooseLevel").Center());
    Seconds(1.0f);
    EXPECT_EQ(TextOf("Centred"), "Centred: Level 7");
    const Rect tile = Find("LevelStrip/Content")
                          .transform()
                          .GetChild(6)
                          ->gameObject()
                          .GetComponent<engine::RectTransform>()
                          ->WorldRect();
    EXPECT_NEAR(tile.Center().x, strip.Center().x, 1.5f);
}

TEST_F(UIDemoListsPage, RowButtonsRemoveAddAndSortInBothLists) {
    // Row 2's own button removes it: gone from both lists, its object at the end of the frame.
    engine::Transform* row2 = Find("Rows/Content").transform().GetChild(2);
    Click(row2->Find("Remove")
              ->gameObject()
              .GetComponent<engine::RectTransform>()
              ->WorldRect()
              .Center());
    Idle(1);
    const std::vector<std::string> left = {"Row 1", "Row 3", "Row 4", "Row 5", "Row 6"};
    EXPECT_EQ(Shown("Rows/Content", "Name"), left);
    EXPECT_EQ(Shown("PooledRows/Content", "Name"), left);
    EXPECT_EQ(Find("Rows/Content").transform().ChildCount(), 1 + 5);
    EXPECT_EQ(TextOf("RowCount"), "Rows: 5");

    Click(ScreenRect("Add").Center());
    Click(ScreenRect("Sort").Center());
    const std::vector<std::string> sorted = {"Row 7", "Row 6", "Row 5", "Row 4", "Row 3", "Row 1"};
    EXPECT_EQ(Shown("Rows/Content", "Name"), sorted);
    EXPECT_EQ(Shown("PooledRows/Content", "Name"), sorted);
    // Past the pool's eight rows the page adds no more.
    for (int i = 0; i < 4; ++i)
        Click(ScreenRect("Add").Center());
    EXPECT_EQ(Shown("PooledRows/Content", "Name").size(), 8u);
    EXPECT_EQ(log->CountAt(LogLevel::Warning), 0);
}

TEST_F(UIDemoListsPage, TheWheelScrollsTheRowsAndTheRowsInViewAreReported) {
    const std::string before = TextOf("InView");
    EXPECT_EQ(before, "In view: Row 3");
    const Rect rows = ScreenRect("Rows");
    auto* content = Find("Rows/Content").GetComponent<engine::RectTransform>();
    const float top = content->anchoredPosition().y;
    // Over a row (the wheel bubbles up to the scroll view), towards the player: rows below come.
    Event(engine::InputEvent::MouseMove(TopLeft(rows.Center())));
    for (int i = 0; i < 3; ++i)
        Event(engine::InputEvent::MouseWheel({0, -1}));
    Seconds(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y - top, 3 * engine::EventSystem::kPixelsPerWheelNotch,
                0.5f);
    EXPECT_EQ(TextOf("InView"), "In view: Row 4");
    // Elsewhere the wheel moves nothing.
    Event(engine::InputEvent::MouseMove(TopLeft(ScreenRect("Title").Center())));
    Event(engine::InputEvent::MouseWheel({0, -2}));
    Seconds(0.2f);
    EXPECT_NEAR(content->anchoredPosition().y - top, 3 * engine::EventSystem::kPixelsPerWheelNotch,
                0.5f);
}

}  // namespace
