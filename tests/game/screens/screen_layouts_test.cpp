// The game's screen layouts (assets/ui) loaded and bound to the menu state machine, without a
// window: every name binds, and in its own screen's context; what a finger can tap on each
// screen (hidden, disabled, covered, or passed through to the road).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game/game_types.h"
#include "game/screens/screen_bindings.h"
#include "game/tools/screen_tools.h"
#include "game/tools/ui_path.h"
#include "game/ui/ui_root_binding.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/serialize/asset_database.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"
#include "screens_fixture.h"
#include "support/log_capture.h"

namespace {

using screens_testing::ScreensFixture;
using screens_testing::State;

// Loads the four screen layouts into the fixture's engine, then asks the live UI what is bound and
// what a tap would reach. The fixture installs the assets and event system, builds the game object
// and runs one frame, so each test starts with the loading screen still up. The tests then move
// the menu state machine with fixture calls such as LoadDone and let frames pass before checking,
// because screens take time to come in. Tappability is read as a reason text, where an empty text
// means the tap would land.
constexpr const char* kMenuStart = "MainMenu/SafeArea/Menu/Buttons/StartButton";
constexpr const char* kMenuLevels = "MainMenu/SafeArea/Menu/Buttons/LevelButton";
constexpr const char* kResultsStart = "Results/SafeArea/Results/Body/ButtonsGroup/StartButton";

// Replaces the base SetUp, which builds with no layouts, and adds what a real layout needs:
// registered types, an asset database, an event system and a log capture.
class Layouts : public ScreensFixture {
protected:
    // Order matters: the types and the asset database must be in place before Build, which loads
    // the layouts. The save store is emptied first too, so the menu starts as on a first play.
    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        RegisterGameTypes();
        RegisterScreenBindingTypes();
        engine::AssetDatabase::Install(&assets);
        events = engine::EventSystem::Install(engine());
        engine::SaveStore().DeleteAll();
        // Capturing starts before Build so that errors logged while the layouts load are counted
        // by the tests.
        log = std::make_unique<testing_support::LogCapture>();
        Build({"ui/Hud", "ui/MainMenu", "ui/Results", "ui/Loading"});
        // Build already ran one frame; this is a second one before a test looks at the screens.
        Frames(1);
    }
    // Undoes SetUp from the outside in. The event system was installed on the engine, so it goes
    // before the base TearDown destroys that engine. The asset database is uninstalled last, once
    // no world is left to use it and before the member itself dies.
    void TearDown() override {
        log.reset();
        events.reset();
        ScreensFixture::TearDown();
        engine::AssetDatabase::Install(nullptr);
    }

    // Finds a screen by the name of its root object, skipping handles whose object is gone.
    // Returns null when no root has that name, so callers must check before use.
    com::kestrune::ui::UIRootBinding* Root(const char* name) {
        for (const auto& handle : menu->ScreenRoots()) {
            engine::GameObject* root = handle.Get();
            if (root && root->name() == name)
                return root->GetComponent<com::kestrune::ui::UIRootBinding>();
        }
        return nullptr;
    }

    engine::AssetDatabase assets{DRIFT_SOURCE_ASSETS};
    // Same size as the screen set in SetUp, so that points given to Raycast and the layouts share
    // one 540 by 960 space.
    engine::Input input{540, 960};
    std::unique_ptr<engine::EventSystem> events;
    std::unique_ptr<testing_support::LogCapture> log;
};

// Checks both directions: each component of a screen points into that screen's context, and each
// listed name is held by at least one bound component.
TEST_F(Layouts, EveryNameBindsToItsOwnScreensContext) {
    struct Screen {
        const char* root;
        const char* nameSpace;
        const void* context;
        std::size_t size;
        std::vector<const char*> names;
    };
    // Each context is kept as a start address and a size, so the four unrelated types fit one
    // table. The pointers are those Build fetched from the menu, so the table must be filled after
    // SetUp.
    const Screen screens[] = {
        {"Hud",
         "GameContext",
         hud,
         sizeof(GameContext),
         {"ShowTotalScore", "CurrentCoin", "CoinMultiplier", "TotalCoin", "CurrentScore",
          "CurrentScoreMultiplier", "TotalScore", "TotalScoreNeeded", "VisibleLevelBeat",
          "ProgressFill", "GameVisibleBinding", "CurrentProgressFill", "ShowPercentage",
          "ProgressBarAnimation", "CrownCollectedAnimation", "GroupFadeAnimation",
          "TutorialFadeAnimation", "TutorialTextFadeAnimation"}},
        {"Results",
         "DeathScreenContext",
         results,
         sizeof(DeathScreenContext),
         {"DeathScreenVisibleBinding",
          "ScoreEarned",
          "CurrentCoin",
          "CoinMultiplier",
          "CoinMultiplierNext",
          "NextScoreMultiplier",
          "NewLevelAvailableBinding",
          "NewCarAvailableBinding",
          "ScoreGroupFadeAnimation",
          "UpgradeFadeGroupAnimation",
          "ButtonsFadeGroupAnimation",
          "SettingsButtonVisible",
          "CurrentScoreMultiplier",
          "ScoreUpgradePrice",
          "CoinUpgradePrice",
          "BackgroundFadeAnimation",
          "CrownButtonAvailable",
          "ScoreButtonAvailable",
          "CrownMultiplierUpgradeAnimation",
          "ScoreMultiplierUpgradeAnimation",
          "UpgradeCoin",
          "UpgradeScore",
          "LevelSelectPressed",
          "StartButtonPressed",
          "GarageButtonPressed",
          "SettingsButtonPressed"}},
        {"MainMenu",
         "MainMenu",
         main,
         sizeof(MainMenu),
         {"MainMenuVisibleBinding",
          "MenuHeadingVisibleBinding",
          "SettingsButtonVisibleBinding",
          "ButtonsVisibleBinding",
          "LevelPercentage",
          "ProgressBarVisibleBinding",
          "CurrentLevelName",
          "CurrentLevelNumber",
          "CurrentScoreMultiplier",
          "LevelProgressFill",
          "CurrentCoin",
          "NewLevelAvailableBinding",
          "NewCarAvailableBinding",
          "HeadingAnimationIndex",
          "GarageButtonAnimation",
          "StartButtonAnimation",
          "LevelButtonAnimation",
          "LevelInfoFade",
          "SettingsPressed",
          "LevelSelectPressed",
          "StartButtonPressed",
          "GarageButtonPressed"}},
        {"Loading",
         "LoadingScreenContext",
         loading,
         sizeof(LoadingScreenContext),
         {"LoadingScreenVisible"}},
    };
    EXPECT_EQ(CountUnboundUiComponents(), 0);
    EXPECT_EQ(log->CountAt(engine::LogLevel::Error), 0);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.root);
        // The null check below is an ASSERT because the rest of the loop dereferences the root.
        com::kestrune::ui::UIRootBinding* root = Root(screen.root);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->HasBound());
        // The dot keeps the match to the whole context name: "MainMenu." accepts
        // "MainMenu.CurrentCoin" but not a path under a longer name that merely begins with
        // MainMenu.
        const std::string prefix = std::string(screen.nameSpace) + ".";
        const auto components = root->Components();
        for (const auto* c : components) {
            // Every path of a screen names its own context...
            EXPECT_EQ(c->bindingPath().rfind(prefix, 0), 0u) << c->bindingPath();
            // ...and a value reaches a holder that is part of that context.
            if (c->BoundContext() && !c->HasMethodBinding()) {
                // Compares raw addresses: a value's holder must lie within the context object,
                // from its first byte up to but not including begin + size. Method bindings are
                // left out of this check.
                const auto* begin = static_cast<const char*>(screen.context);
                const auto* at = reinterpret_cast<const char*>(c->BoundContext());
                EXPECT_TRUE(at >= begin && at < begin + screen.size) << c->bindingPath();
            }
        }
        // One bound component is enough, since several may show the same value. A component with
        // the right path but neither a holder nor a method does not count.
        for (const char* name : screen.names) {
            bool bound = false;
            for (const auto* c : components) {
                if (c->bindingPath() == prefix + name &&
                    (c->BoundContext() || c->HasMethodBinding()))
                    bound = true;
            }
            EXPECT_TRUE(bound) << name;
        }
    }
}

// Relies on the emptied save store: with First_Time_Playing never written, the menu treats this as
// the first play and keeps the level button hidden.
TEST_F(Layouts, TheLoadingScreenTakesEveryTapAndTheMenuOffersOnlyStartOnTheFirstPlay) {
    engine::RaycastResult hit;
    // The middle of the 540 by 960 screen, hit before LoadDone while the loading screen is still
    // up.
    ASSERT_TRUE(events->Raycast({270, 480}, hit));
    EXPECT_NE(FindUiPath("Loading/Loading"), nullptr);
    EXPECT_EQ(hit.object->name(), "Loading");
    LoadDone();
    // 60 frames, enough for the menu's entrance to finish; a check made straight after LoadDone
    // could meet buttons still coming in.
    Seconds(1);
    EXPECT_EQ(CheckTappable(kMenuStart).whyNot, "");
    EXPECT_EQ(CheckTappable(kMenuLevels).whyNot, "hidden");
    EXPECT_EQ(CheckTappable("MainMenu/SafeArea/Nothing").whyNot, "no such object");
    // A level load over the menu covers the start button.
    menu->ToggleLoadingScreen(true);
    EXPECT_EQ(CheckTappable(kMenuStart).whyNot, "covered by Loading");
}

// The tutorial flag is saved before the menu appears, so the level button that the first play
// hides now shows, and the reason changes from "hidden" to "disabled".
TEST_F(Layouts, UnbuiltScreensButtonsAreDisabledAndTheRunLetsTapsThrough) {
    TutorialDone();
    LoadDone();
    Seconds(1);
    EXPECT_EQ(CheckTappable(kMenuLevels).whyNot, "disabled");
    EXPECT_EQ(CheckTappable("MainMenu/SafeArea/Menu/Buttons/GarageButton").whyNot, "disabled");
    EXPECT_EQ(CheckTappable("MainMenu/SafeArea/Menu/Middle/Settings/SettingsButton").whyNot,
              "disabled");
    main->StartButtonPressed();
    Seconds(1.5);
    // In the run nothing on the screen takes a finger: steering gets it everywhere.
    engine::RaycastResult hit;
    // Samples four heights down the centre column. The message prints the object that took the
    // hit, and guards against null because a miss may leave none.
    for (float y : {100.0f, 480.0f, 720.0f, 900.0f})
        EXPECT_FALSE(events->Raycast({270, y}, hit))
            << y << " " << (hit.object ? hit.object->name() : "");
    game->GameEnded();
    // 12 frames after the run ends, the results' start button must already take a tap.
    Seconds(0.2);
    EXPECT_EQ(CheckTappable(kResultsStart).whyNot, "");
    EXPECT_EQ(CheckTappable("Results/SafeArea/Results/Body/ButtonsGroup/LevelButton").whyNot,
              "disabled");
}

}  // namespace
