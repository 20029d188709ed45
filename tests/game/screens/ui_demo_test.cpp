// The UI demo screen as the game shows it: its layout file loads and binds without mistakes, a
// value written to a holder changes the pixels where its text is, and injected pointer input
// reaches the context's methods (button, toggle, slider), while holder writes move the widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/ui_demo_context.h"
#include "game/screens/ui_demo_scene.h"
#include "game/ui/ui_root_binding.h"
#include "platform/core/engine.h"
#include "platform/serialize/asset_database.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_render_test_support.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/slider.h"
#include "platform/ui/widgets/toggle.h"
#include "support/log_capture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::LogLevel;
using engine::Rect;

// Loads the demo screen through the real scene builder, drives it with frames, injected clicks and
// holder writes, then reads back widget state, the context's values and rendered pixels. Control
// runs both ways: a click goes through a widget to the context and on to a label, while a write to
// one of the context's holders goes through the binding to the widget. SetUp leaves the screen
// bound and at rest, so a test can compare against that state. The pointers to the root,
// controller and context are borrowed from the scene.
class UIDemoScreen : public ui_test::UiRenderFixture {
protected:
    // Order matters: types and assets must be in place before the scene is built, and the log
    // capture starts before the build so that loading and binding mistakes are counted too. The
    // controller's context is fetched only after a frame has run the binding.
    void SetUp() override {
        UiRenderFixture::SetUp();
        engine::Screen::SetSize(kDrawWidth, kDrawHeight);
        RegisterUIDemoTypes();
        engine::AssetDatabase::Install(&assets);
        log = std::make_unique<testing_support::LogCapture>();
        root = BuildUIDemoScene(*engine.ActiveScene());
        ASSERT_NE(root, nullptr);
        IdleFrame();  // Start: the root binds the layout to the controller
        controller = root->GetComponent<UIDemoController>();
        ASSERT_NE(controller, nullptr);
        demo = controller->Demo();
        ASSERT_NE(demo, nullptr);
        IdleFrame();
        // The quality meter plays its clip for the quality shown (1 s): let it end, so each
        // test sees only the changes it makes.
        for (int i = 0; i < 65; ++i)
            IdleFrame();
    }
    // The asset database is uninstalled last, once the base fixture has torn down, and before the
    // `assets` member it points to is destroyed.
    void TearDown() override {
        log.reset();
        UiRenderFixture::TearDown();
        engine::AssetDatabase::Install(nullptr);
    }

    // Returns a reference, so it can't use ASSERT_NE, which needs a void function; the path is
    // printed with the failure instead.
    GameObject& Find(const char* path) {
        engine::Transform* t = root->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    Rect ScreenRect(const char* path) {
        return Find(path).GetComponent<engine::RectTransform>()->WorldRect();
    }
    // Pixels inside `r` that are near white.
    int WhiteIn(const std::vector<std::uint8_t>& rgba, const Rect& r) {
        // Edges are cut down to whole pixels and the far edge is excluded: x 10.6 with width 5.2
        // covers columns 10 to 14. The bounds test below lets a rectangle hang over the screen's
        // edge.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                if (x >= 0 && y >= 0 && x < kDrawWidth && y < kDrawHeight &&
                    Near(At(rgba, x, y), Color::White, 0.1f)) {
                    ++n;
                }
            }
        }
        return n;
    }
    // Compares two screenshots and returns how many changed pixels lie in `inside`; the rest are
    // counted in `outside`, which is reset first. A difference of up to 2/255 counts as equal, and
    // a pixel belongs to the rectangle when its centre, half a pixel in, does.
    int Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                    const Rect& inside, int& outside) {
        int in = 0;
        outside = 0;
        for (int y = 0; y < kDrawHeight; ++y) {
            for (int x = 0; x < kDrawWidth; ++x) {
                if (Near(At(a, x, y), At(b, x, y), 2.0f / 255.0f))
                    continue;
                (inside.Contains({x + 0.5f, y + 0.5f}) ? in : outside)++;
            }
        }
        return in;
    }

    engine::AssetDatabase assets{DRIFT_SOURCE_ASSETS};
    std::unique_ptr<testing_support::LogCapture> log;
    GameObject* root = nullptr;
    UIDemoController* controller = nullptr;
    UIDemoContext* demo = nullptr;
};

TEST_F(UIDemoScreen, LoadsAndBindsEveryComponentWithoutMistakes) {
    // The capture has run since before the scene was built, so these zeros cover loading, binding
    // and the settling frames.
    EXPECT_EQ(log->CountAt(LogLevel::Error), 0);
    EXPECT_EQ(log->CountAt(LogLevel::Warning), 0);
    auto* binding = root->GetComponent<com::kestrune::ui::UIRootBinding>();
    ASSERT_NE(binding, nullptr);
    EXPECT_TRUE(binding->HasBound());
    // Initial values written by the context before the UI existed reached the labels.
    EXPECT_EQ(Find("SafeArea/Panel/Title").GetComponent<engine::Text>()->text(), "Binding demo");
    EXPECT_EQ(Find("SafeArea/Panel/Presses").GetComponent<engine::Text>()->text(),
              "Pressed 0 times");
    EXPECT_EQ(Find("SafeArea/Panel/VolumeText").GetComponent<engine::Text>()->text(),
              "Volume 0.50");
    EXPECT_EQ(Find("SafeArea/Panel/QualityText").GetComponent<engine::Text>()->text(),
              "Quality: Medium");
    EXPECT_TRUE(Find("SafeArea/Panel/Details").activeSelf());
}

TEST_F(UIDemoScreen, AValueWrittenToAHolderShowsWhereItsTextIs) {
    const Rect title = ScreenRect("SafeArea/Panel/Title");
    demo->_Title.Value("");
    IdleFrame();
    // Baseline for both checks below: with no white in the title's area here, the white found
    // later must come from the new text.
    const auto empty = ReadScreen();
    EXPECT_EQ(WhiteIn(empty, title), 0);

    demo->_Title.Value("DRIFT");
    IdleFrame();
    const auto shown = ReadScreen();
    EXPECT_GT(WhiteIn(shown, title), 20);
    int outside = 0;
    EXPECT_GT(Differences(empty, shown, title, outside), 20);
    // The new text may repaint only its own rectangle; a layout shift or stray drawing elsewhere
    // would count here.
    EXPECT_EQ(outside, 0);
}

TEST_F(UIDemoScreen, AClickOnTheButtonCallsTheContextAndTheCountShows) {
    const Rect presses = ScreenRect("SafeArea/Panel/Presses");
    const auto before = ReadScreen();
    Click(ScreenRect("SafeArea/Panel/Button").Center());
    IdleFrame();
    EXPECT_EQ(demo->presses(), 1);
    EXPECT_EQ(Find("SafeArea/Panel/Presses").GetComponent<engine::Text>()->text(),
              "Pressed 1 times");
    // Filled in by the call but not checked, because this test judges only the change inside the
    // count's rectangle.
    int outside = 0;
    EXPECT_GT(Differences(before, ReadScreen(), presses, outside), 0);
    Click(
        ScreenRect("SafeArea/Panel/Button/Label").Center());  // on the label: bubbles to the button
    EXPECT_EQ(demo->presses(), 2);
}

TEST_F(UIDemoScreen, TheToggleHidesTheDetailsAndTheSliderReportsItsValue) {
    // The toggle starts on, as the visible details show. The click on the box turns it off and the
    // one on the label turns it on again, so both children must pass their click to the toggle.
    Click(ScreenRect("SafeArea/Panel/Toggle/Box").Center());
    EXPECT_FALSE(Find("SafeArea/Panel/Toggle").GetComponent<engine::Toggle>()->isOn());
    EXPECT_FALSE(Find("SafeArea/Panel/Details").activeSelf());
    Click(ScreenRect("SafeArea/Panel/Toggle/Label").Center());
    EXPECT_TRUE(Find("SafeArea/Panel/Details").activeSelf());

    const Rect volume = ScreenRect("SafeArea/Panel/Volume");
    // A quarter of the way along the slider at mid height, so the value should land near 0.25.
    Click({volume.x + volume.width * 0.25f, volume.y + volume.height * 0.5f});
    EXPECT_NEAR(demo->volume(), 0.25f, 0.02f);
    const std::string shown =
        Find("SafeArea/Panel/VolumeText").GetComponent<engine::Text>()->text();
    // Compares just the first nine characters, since the last digits depend on where exactly the
    // click lands.
    EXPECT_EQ(shown.substr(0, 9), "Volume 0.") << shown;

    // A holder write moves the widget, and the widget's change reaches the context.
    demo->_Volume.Value(0.75f);
    // No frame runs after the write, so holder, slider and context must all agree before Value
    // returns.
    EXPECT_FLOAT_EQ(Find("SafeArea/Panel/Volume").GetComponent<engine::Slider>()->value(), 0.75f);
    EXPECT_FLOAT_EQ(demo->volume(), 0.75f);
}

TEST_F(UIDemoScreen, ThePanelStaysInsideTheSafeArea) {
    // A notch takes the top 40 pixels.
    engine::SafeArea::SetOverride(Rect{0, 0, static_cast<float>(kDrawWidth), kDrawHeight - 40.0f});
    IdleFrame();
    const Rect panel = ScreenRect("SafeArea/Panel");
    // The override is global, so it is cleared as soon as the panel is measured, before a check
    // can fail and before another test runs.
    engine::SafeArea::ClearOverride();
    EXPECT_LE(panel.y + panel.height, kDrawHeight - 40.0f + 0.5f);
    // A panel collapsed to nothing would pass the check above, so its height is tested as well.
    EXPECT_GT(panel.height, 100.0f);
}

TEST_F(UIDemoScreen, TheDropDownFollowsItsHolderAndNamesTheChoice) {
    // Choice 2 must reach the widget, the context and both labels without a frame in between.
    demo->_Quality.Value(2);
    auto* dropDown = Find("SafeArea/Panel/Quality").GetComponent<engine::Dropdown>();
    EXPECT_EQ(dropDown->value(), 2);
    EXPECT_EQ(demo->quality(), 2);
    EXPECT_EQ(Find("SafeArea/Panel/QualityText").GetComponent<engine::Text>()->text(),
              "Quality: High");
    EXPECT_EQ(Find("SafeArea/Panel/Quality/Caption").GetComponent<engine::Text>()->text(), "High");
}

// Each quality plays its own clip from the layout's clip files: the meter fills over the clip's
// length to that quality's share.
TEST_F(UIDemoScreen, TheQualityMeterPlaysTheClipOfEachQuality) {
    auto* fill = Find("SafeArea/Panel/QualityMeter/Fill").GetComponent<engine::Image>();
    ASSERT_NE(fill, nullptr);
    // The clip of the starting quality, Medium, has already ended in SetUp.
    EXPECT_NEAR(fill->fillAmount(), 0.66f, 1e-4f);
    struct Case {
        int quality;
        float seconds, fill;
    };
    for (const Case& c : {Case{2, 1.5f, 1.0f}, Case{0, 0.5f, 0.33f}}) {
        demo->_Quality.Value(c.quality);
        // Half the clip in frames at 60 a second: 1.5 s gives 45 and 0.5 s gives 15.
        const int half = static_cast<int>(c.seconds * 30.0f);
        for (int i = 0; i < half; ++i)
            IdleFrame();
        // Half the target shows that each clip fills from zero rather than from the previous
        // level: for quality 2 this is 0.5, whereas a fill going on from 0.66 would be at 0.83.
        EXPECT_NEAR(fill->fillAmount(), c.fill / 2, 0.02f) << c.quality;
        // The second half plus two spare frames, so the clip has surely ended and the tight
        // tolerance below holds.
        for (int i = 0; i < half + 2; ++i)
            IdleFrame();
        EXPECT_NEAR(fill->fillAmount(), c.fill, 1e-4f) << c.quality;
    }
    EXPECT_EQ(log->CountAt(engine::LogLevel::Error), 0);
}

}  // namespace
