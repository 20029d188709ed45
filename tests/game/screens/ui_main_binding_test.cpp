// The earlier two-panel menu: the root panel slides to level or car selection and back, and the
// settings panel cross-fades with it.
#include "game/screens/ui_main_binding.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using com::kestrune::ui::UIMainBinding;

// Builds a root panel and a settings panel by hand, each with a canvas group, and hands both to
// the menu binding. The tests call the button handlers directly and step frames, then read
// positions, alphas and active flags between and after the tweens. The tween manager is installed
// before anything can start a tween.
class TwoPanelMenu : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        tweens = engine::TweenManager::Install(engine);
        root = &engine::GameObject::Create("Root");
        root->AddComponent<engine::RectTransform>();
        rootGroup = &root->AddComponent<engine::CanvasGroup>();
        settings = &engine::GameObject::Create("Settings");
        settings->AddComponent<engine::RectTransform>();
        settingsGroup = &settings->AddComponent<engine::CanvasGroup>();
        // Settings start hidden while the root shows, the state from which the cross-fade begins.
        settings->SetActive(false);
        menu = &engine::GameObject::Create("Menu").AddComponent<UIMainBinding>();
        menu->root = root;
        menu->settings = settings;
    }
    // The manager outlives the engine's teardown, so it still exists while the objects it may be
    // moving are destroyed.
    void TearDown() override {
        EngineFixture::TearDown();
        tweens.reset();
    }
    float RootX() const {
        return root->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number doesn't lose
    // one: 0.55 s gives 33 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    std::unique_ptr<engine::TweenManager> tweens;
    engine::GameObject* root = nullptr;
    engine::GameObject* settings = nullptr;
    engine::CanvasGroup* rootGroup = nullptr;
    engine::CanvasGroup* settingsGroup = nullptr;
    UIMainBinding* menu = nullptr;
};

TEST_F(TwoPanelMenu, TheRootSlidesInHalfASecondToEachSideAndBack) {
    struct Case {
        void (UIMainBinding::*press)();
        float x;
        const char* log;
    };
    // The order counts, as each press starts where the last one ended: 0 to -1000, back to 0, then
    // to 1000.
    const Case cases[] = {
        {&UIMainBinding::LevelSelectButtonPressed, -1000, "going to level selection"},
        {&UIMainBinding::MenuButtonPressed, 0, "menu pressed"},
        {&UIMainBinding::CarSelectButtonPressed, 1000, "going to car selection"},
    };
    for (const Case& c : cases) {
        // A new capture for each press, so an earlier message can't satisfy the check.
        testing_support::LogCapture log;
        const float from = RootX();
        (menu->*c.press)();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.log));
        Seconds(0.25);
        // Halfway through, the panel must have left its start without having reached its goal,
        // which rules out a jump.
        EXPECT_GT(std::abs(RootX() - from), 0.0f) << c.log;
        EXPECT_GT(std::abs(RootX() - c.x), 0.0f) << c.log;
        // Brings the total to 0.55 s, just past the half-second slide.
        Seconds(0.3);
        EXPECT_FLOAT_EQ(RootX(), c.x) << c.log;
    }
    menu->UpdateScore(42);
    EXPECT_EQ(menu->_Score.GetValue(), 42);
}

TEST_F(TwoPanelMenu, SettingsCrossFadeOverTwoSecondsAndBack) {
    menu->SettingsButtonPressed();
    // Checked before any frame runs: the incoming panel must be transparent at once, or it would
    // flash when activated.
    EXPECT_FLOAT_EQ(settingsGroup->alpha(), 0.0f);
    Seconds(0.5);
    EXPECT_GT(rootGroup->alpha(), 0.0f);
    EXPECT_LT(rootGroup->alpha(), 1.0f);
    // 1.05 s in total: the first second fades the root out, then the panels swap active state and
    // the next second fades settings in.
    Seconds(0.55);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(settings->activeSelf());
    Seconds(1.05);
    EXPECT_FLOAT_EQ(settingsGroup->alpha(), 1.0f);
    // The way back mirrors this, with the root now starting at zero alpha.
    menu->MenuButtonPressedFromSettings();
    EXPECT_FLOAT_EQ(rootGroup->alpha(), 0.0f);
    Seconds(1.05);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(settings->activeSelf());
    Seconds(1.05);
    EXPECT_FLOAT_EQ(rootGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(settingsGroup->alpha(), 0.0f);
}

}  // namespace
