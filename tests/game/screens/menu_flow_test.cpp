// The menu state machine with the real screen contexts: what each transition shows and hides,
// the overlays and back, the first-run tutorial, and the timings of every screen's routines.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/screen_counts.h"
#include "screens_fixture.h"
#include "support/log_capture.h"

namespace {

using screens_testing::ScreensFixture;
using screens_testing::State;
using Menu = ScreensFixture;

struct Shown {
    bool hud, mainMenu, results, totalScore, percentage;
};

Shown Now(const GameContext& hud, const MainMenu& main, const DeathScreenContext& results) {
    return {hud._GameVisibleBinding.GetValue(), main._MainMenuVisibleBinding.GetValue(),
            results._DeathScreenVisibleBinding.GetValue(), hud._ShowTotalScore.GetValue(),
            hud._ShowPercentage.GetValue()};
}

TEST_F(Menu, CreationShowsLoadingAndMenuOnlyWithoutRunningActions) {
    EXPECT_EQ(menu->CurrentMenuState(), State::MainMenu);
    EXPECT_TRUE(menu->LoadingScreenVisible());
    const Shown s = Now(*hud, *main, *results);
    EXPECT_FALSE(s.hud);
    EXPECT_TRUE(s.mainMenu);
    EXPECT_FALSE(s.results);
    EXPECT_TRUE(s.totalScore);
    // No enter action ran: the level's name is not written yet.
    EXPECT_FALSE(main->_CurrentLevelName.CachedValueSet());
}

TEST_F(Menu, EachTransitionRunsItsExitAndEnterActions) {
    struct Case {
        const char* name;
        State from, to;
        Shown shown;  // right after the transition, before any routine has run on
        bool error;
        int clicks;  // UIClick requests made by the transition
    };
    const Case cases[] = {
        // Leaving the menu for a run: the menu hides itself at the end of its exit routine.
        {"MenuToRun", State::MainMenu, State::InGame, {true, true, false, false, false}, false, 0},
        {"RunToResults",
         State::InGame,
         State::DeathScreen,
         {true, false, true, true, false},
         false,
         0},
        // The results' exit routine hides them; the HUD goes out and comes back in.
        {"ResultsToRun",
         State::DeathScreen,
         State::InGame,
         {true, false, true, false, false},
         false,
         1},
        // A level load from the results: hidden at once, the menu comes.
        {"ResultsToMenu",
         State::DeathScreen,
         State::MainMenu,
         {true, true, false, true, true},
         false,
         1},
        {"ResultsToResults",
         State::DeathScreen,
         State::DeathScreen,
         {true, false, true, true, false},
         true,
         1},
        {"MenuToMenu", State::MainMenu, State::MainMenu, {true, true, false, true, true}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        TutorialDone();
        LoadDone();
        Seconds(1);
        if (c.from != State::MainMenu) {
            main->StartButtonPressed();
            Seconds(2);
        }
        if (c.from == State::DeathScreen) {
            game->GameEnded();
            Seconds(3);
        }
        ASSERT_EQ(menu->CurrentMenuState(), c.from);
        const auto sounds = audio->SoundsRequested();
        testing_support::LogCapture log;
        menu->SetCurrentMenuState(c.to);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                 std::string("moving from ") + DriftUIBinding::StateName(c.from) +
                                     " to " + DriftUIBinding::StateName(c.to)));
        const Shown s = Now(*hud, *main, *results);
        EXPECT_EQ(s.hud, c.shown.hud);
        EXPECT_EQ(s.mainMenu, c.shown.mainMenu);
        EXPECT_EQ(s.results, c.shown.results);
        EXPECT_EQ(s.totalScore, c.shown.totalScore);
        EXPECT_EQ(s.percentage, c.shown.percentage);
        EXPECT_EQ(
            log.Contains(engine::LogLevel::Error, "moving from death screen to death screen! "),
            c.error);
        // Entering a run also plays the two start sounds; count only the clicks' share.
        const int startSounds = c.to == State::InGame ? 2 : 0;
        EXPECT_EQ(audio->SoundsRequested() - sounds - startSounds, c.clicks);
    }
}

TEST_F(Menu, LeavingTheResultsForARunHidesThemOnlyAtTheEndOfTheirExit) {
    TutorialDone();
    ToRun();
    Seconds(1);
    game->GameEnded();
    Seconds(2.5);
    results->StartButtonPressed();
    EXPECT_EQ(menu->CurrentMenuState(), State::InGame);
    Seconds(1.45);
    EXPECT_TRUE(results->_DeathScreenVisibleBinding.GetValue());
    EXPECT_TRUE(menu->AnimationIsTransitioning());
    Seconds(0.1);
    EXPECT_FALSE(results->_DeathScreenVisibleBinding.GetValue());
    EXPECT_FALSE(menu->AnimationIsTransitioning());
    EXPECT_EQ(results->_ButtonsFadeGroupAnimation.GetValue(), 1);
}

TEST_F(Menu, OverlaysHideTheirScreenAndBackRestoresIt) {
    TutorialDone();
    LoadDone();
    Seconds(1);
    // Level selection over the menu hides its buttons and settings; back brings them again.
    menu->LevelSelectPressed();
    EXPECT_FALSE(main->_ButtonsVisibleBinding.GetValue());
    EXPECT_FALSE(main->_SettingsButtonVisibleBinding.GetValue());
    menu->BackButtonPressed();
    EXPECT_TRUE(main->_ButtonsVisibleBinding.GetValue());
    EXPECT_TRUE(main->_SettingsButtonVisibleBinding.GetValue());
    EXPECT_TRUE(main->_MainMenuVisibleBinding.GetValue());
    // The garage over the menu hides settings and the loading screen until back.
    menu->GaragePressed();
    EXPECT_TRUE(menu->GarageOpen());
    EXPECT_FALSE(main->_SettingsButtonVisibleBinding.GetValue());
    EXPECT_FALSE(menu->LoadingScreenVisible());
    menu->BackButtonPressed();
    EXPECT_FALSE(menu->GarageOpen());
    EXPECT_TRUE(main->_SettingsButtonVisibleBinding.GetValue());
    // Over the results: level selection hides them, back shows them with their settings button.
    main->StartButtonPressed();
    Seconds(2);
    game->GameEnded();
    Seconds(3);
    results->GarageButtonPressed();
    EXPECT_FALSE(results->_SettingsButtonVisible.GetValue());
    // A second press while the garage is open does nothing more.
    results->LevelSelectPressed();
    EXPECT_TRUE(results->_DeathScreenVisibleBinding.GetValue());
    menu->BackButtonPressed();
    results->LevelSelectPressed();
    EXPECT_FALSE(results->_DeathScreenVisibleBinding.GetValue());
    menu->BackButtonPressed();
    EXPECT_TRUE(results->_DeathScreenVisibleBinding.GetValue());
    EXPECT_TRUE(results->_SettingsButtonVisible.GetValue());
    EXPECT_TRUE(hud->_GameVisibleBinding.GetValue());
}

TEST_F(Menu, TheFirstRunPlaysTheTutorialAndStartsFromInsideIt) {
    ToRun();
    EXPECT_EQ(menu->CurrentMenuState(), State::InGame);
    EXPECT_EQ(hud->TutorialsShown(), 1);
    EXPECT_EQ(score->RunsStarted(), 0);
    Seconds(3.7);
    EXPECT_EQ(score->RunsStarted(), 0);
    EXPECT_EQ(hud->_TutorialFadeAnimation.GetValue(), 2);
    EXPECT_EQ(hud->_TutorialTextFadeAnimation.GetValue(), 0);
    Seconds(0.1);  // 3.8 s: the run has started
    EXPECT_EQ(score->RunsStarted(), 1);
    EXPECT_EQ(hud->_TutorialTextFadeAnimation.GetValue(), 1);
    Seconds(1.9);  // 5.7 s: quitting now would show the tutorial again
    EXPECT_EQ(engine::SaveStore().GetInt(Game::First_Time_Playing, 1), 1);
    EXPECT_EQ(hud->_TutorialFadeAnimation.GetValue(), 2);
    Seconds(0.1);  // 5.8 s
    EXPECT_EQ(hud->_TutorialFadeAnimation.GetValue(), 1);
    EXPECT_EQ(engine::SaveStore().GetInt(Game::First_Time_Playing, 1), 0);
    EXPECT_EQ(score->RunsStarted(), 1);
    // The next run starts at once, without the tutorial.
    game->GameEnded();
    Seconds(3);
    results->StartButtonPressed();
    EXPECT_EQ(score->RunsStarted(), 2);
    EXPECT_EQ(hud->TutorialsShown(), 1);
}

TEST_F(Menu, ARunEndedWithinTheTutorialDoesNotStartTheNextRunTwice) {
    ToRun();
    Seconds(3.8);
    ASSERT_EQ(score->RunsStarted(), 1);
    // The car dies at once; the results come while the tutorial still runs.
    game->GameEnded();
    Seconds(0.5);
    results->StartButtonPressed();
    EXPECT_EQ(score->RunsStarted(), 2);
    Seconds(3);
    EXPECT_EQ(score->RunsStarted(), 2);
    EXPECT_EQ(hud->TutorialsShown(), 1);
}

TEST_F(Menu, WithTheTutorialDoneARunStartsAtOnceAndNoTutorialTriggerIsWritten) {
    TutorialDone();
    ToRun();
    EXPECT_EQ(score->RunsStarted(), 1);
    Seconds(6);
    EXPECT_EQ(hud->TutorialsShown(), 0);
    EXPECT_FALSE(hud->_TutorialFadeAnimation.CachedValueSet());
    EXPECT_FALSE(hud->_TutorialTextFadeAnimation.CachedValueSet());
}

TEST_F(Menu, TheMenuComesInInAboutHalfASecondAndLeavesInJustUnderOne) {
    TutorialDone();
    LoadDone();
    EXPECT_EQ(main->_HeadingAnimationIndex.GetValue(), 0);
    EXPECT_EQ(hud->_ProgressBarAnimation.GetValue(), 0);
    Seconds(0.43);
    EXPECT_FALSE(main->_GarageButtonAnimation.CachedValueSet());
    EXPECT_EQ(main->_LevelButtonAnimation.GetValue(), 0);
    Seconds(0.04);  // 0.47 s
    EXPECT_EQ(main->_GarageButtonAnimation.GetValue(), 0);
    main->StartButtonPressed();
    EXPECT_TRUE(menu->AnimationIsTransitioning());
    EXPECT_EQ(main->_HeadingAnimationIndex.GetValue(), 1);
    EXPECT_EQ(hud->_ProgressBarAnimation.GetValue(), 1);
    Seconds(0.93);
    EXPECT_TRUE(main->_MainMenuVisibleBinding.GetValue());
    EXPECT_EQ(main->_LevelButtonAnimation.GetValue(), 1);
    Seconds(0.04);  // 0.97 s
    EXPECT_FALSE(main->_MainMenuVisibleBinding.GetValue());
    EXPECT_FALSE(menu->AnimationIsTransitioning());
}

TEST_F(Menu, OnTheFirstPlayOnlyTheStartButtonEverComesIn) {
    LoadDone();
    Seconds(1);
    EXPECT_EQ(main->_StartButtonAnimation.GetValue(), 0);
    EXPECT_FALSE(main->_LevelButtonAnimation.CachedValueSet());
    EXPECT_FALSE(main->_GarageButtonAnimation.CachedValueSet());
    EXPECT_EQ(main->_LevelPercentage.GetValue(), "0");
    EXPECT_EQ(main->_CurrentLevelNumber.GetValue(), "1");
    main->StartButtonPressed();
    Seconds(0.74);
    EXPECT_TRUE(main->_MainMenuVisibleBinding.GetValue());
    Seconds(0.04);  // the exit without the button waits: 0.75 s
    EXPECT_FALSE(main->_MainMenuVisibleBinding.GetValue());
    EXPECT_EQ(main->_StartButtonAnimation.GetValue(), 1);
}

TEST_F(Menu, TheResultsComeInInATenthAndIgnoreStartUntilThen) {
    TutorialDone();
    ToRun();
    Seconds(1);
    game->GameEnded();
    EXPECT_TRUE(menu->AnimationIsTransitioning());
    EXPECT_EQ(results->_BackgroundFadeAnimation.GetValue(), 0);
    EXPECT_EQ(results->_ScoreEarned.GetValue(), "0");
    Seconds(0.05);
    results->StartButtonPressed();
    EXPECT_EQ(menu->CurrentMenuState(), State::DeathScreen);
    EXPECT_EQ(results->_UpgradeFadeGroupAnimation.GetValue(), 0);
    EXPECT_FALSE(results->_ButtonsFadeGroupAnimation.CachedValueSet());
    Seconds(0.07);  // 0.12 s
    EXPECT_FALSE(menu->AnimationIsTransitioning());
    EXPECT_EQ(results->_ButtonsFadeGroupAnimation.GetValue(), 0);
    results->StartButtonPressed();
    EXPECT_EQ(menu->CurrentMenuState(), State::InGame);
}

TEST_F(Menu, TheLevelFinishedBannerShowsForTwoSecondsWithItsSound) {
    hud->ShowLevelFinished();
    EXPECT_EQ(audio->LastSound(), "UILevelUp");
    EXPECT_TRUE(hud->_VisibleLevelBeat.GetValue());
    Seconds(1.97);
    EXPECT_TRUE(hud->_VisibleLevelBeat.GetValue());
    Seconds(0.05);
    EXPECT_FALSE(hud->_VisibleLevelBeat.GetValue());
}

TEST_F(Menu, ResultsCountCoinsForASecondThenTheScoreAfterHalfASecond) {
    TutorialDone();
    ToRun();
    score->OnGameStart();
    for (int i = 0; i < 7; ++i)
        score->OnCollectCoin();
    results->SetScoreEarnedThisRun(300);
    menu->SetCurrentMenuState(State::DeathScreen);
    Seconds(0.85);
    EXPECT_LT(results->_CurrentCoin.GetValue(), 7);
    Seconds(0.3);  // 1.15 s
    EXPECT_EQ(results->_CurrentCoin.GetValue(), 7);
    Seconds(0.4);  // 1.55 s: the score count has only just begun
    EXPECT_LT(std::stoi(results->_ScoreEarned.GetValue()), 40);
    Seconds(0.7);  // 2.25 s
    EXPECT_LT(std::stoi(results->_ScoreEarned.GetValue()), 300);
    EXPECT_TRUE(results->Counting());
    Seconds(0.5);  // 2.75 s
    EXPECT_EQ(results->_ScoreEarned.GetValue(), "300");
    EXPECT_FALSE(results->Counting());
}

TEST_F(Menu, TheScoreCountEndsAtTheWholePartOfWhateverItIsGiven) {
    struct Case {
        const char* name;
        float score;
        const char* shown;
    };
    const Case cases[] = {
        {"Fraction", 2.5f, "2"},
        {"JustUnderWhole", 7.99f, "7"},
        {"Zero", 0.0f, "0"},
        {"Negative", -3.0f, "0"},
        {"NotANumber", std::nanf(""), "0"},
        {"Infinite", INFINITY, "0"},
        {"BeyondAnInt", 1e12f, "2147483647"},
        {"Large", 250000.0f, "250000"},
    };
    TutorialDone();
    ToRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results->_ScoreEarned.Value("0");
        results->SetScoreEarnedThisRun(c.score);
        game->StartRoutine(results->ScoreCountRoutine());
        EXPECT_TRUE(results->Counting());
        // Half a second's wait, about a second of counting.
        Seconds(2);
        EXPECT_FALSE(results->Counting());
        EXPECT_EQ(results->_ScoreEarned.GetValue(), c.shown);
    }
}

TEST(ScreenCounts, ACountStepsByWholeFramesAndNeverPassesItsTarget) {
    struct Case {
        std::int64_t current, total;
        double step, delta;
        std::int64_t next;
    };
    const Case cases[] = {
        {0, 10, 0.1, 1.0 / 60, 1},           // a step longer than the frame: one unit
        {0, 1000, 0.001, 1.0 / 60, 16},      // sixteen steps fit in the frame
        {995, 1000, 0.001, 1.0 / 60, 1000},  // never past the target
        {5, 5, 0.2, 1.0 / 60, 5},            // done
        {0, 3, 1.0 / 3, 0, 1},               // a frame of no time still moves on
        {0, 2147483647, 1.0 / 2147483647.0, 1.0 / 60, 35791394},  // whole steps of a frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen_counts::NextCount(c.current, c.total, c.step, c.delta), c.next)
            << c.current << " of " << c.total;
    EXPECT_EQ(screen_counts::WholeTarget(2.5), 2);
    EXPECT_EQ(screen_counts::WholeTarget(-1), 0);
    EXPECT_EQ(screen_counts::WholeTarget(1e300), 2147483647);
}

TEST_F(Menu, StartActsOnlyFromItsOwnScreenAndNeverWhileALevelLoads) {
    enum class Where { Loading, MenuShown, RunGoing, ResultsShown, LoadingOverResults };
    enum class Button { Menu, MenuTwice, Results };
    struct Case {
        const char* name;
        Where where;
        Button button;
        int runsStarted;  // by the press
        State after;
    };
    const Case cases[] = {
        {"MenuWhileLoading", Where::Loading, Button::Menu, 0, State::MainMenu},
        {"Menu", Where::MenuShown, Button::Menu, 1, State::InGame},
        {"MenuTwiceInOneFrame", Where::MenuShown, Button::MenuTwice, 1, State::InGame},
        // A late press of the menu's or the results' start once the run is going (their
        // transitions are over) must not restart it.
        {"MenuDuringARun", Where::RunGoing, Button::Menu, 0, State::InGame},
        {"ResultsDuringARun", Where::RunGoing, Button::Results, 0, State::InGame},
        {"ResultsOverTheMenu", Where::MenuShown, Button::Results, 0, State::MainMenu},
        {"Results", Where::ResultsShown, Button::Results, 1, State::InGame},
        {"MenuOverTheResults", Where::ResultsShown, Button::Menu, 0, State::DeathScreen},
        {"ResultsWhileALevelLoads", Where::LoadingOverResults, Button::Results, 0,
         State::DeathScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        TutorialDone();
        if (c.where != Where::Loading) {
            LoadDone();
            Seconds(1);
        }
        if (c.where == Where::RunGoing || c.where == Where::ResultsShown ||
            c.where == Where::LoadingOverResults) {
            main->StartButtonPressed();
            Seconds(3);
        }
        if (c.where == Where::ResultsShown || c.where == Where::LoadingOverResults) {
            game->GameEnded();
            Seconds(3);
        }
        if (c.where == Where::LoadingOverResults)
            menu->ToggleLoadingScreen(true);
        const auto before = score->RunsStarted();
        if (c.button == Button::Results) {
            results->StartButtonPressed();
        } else {
            main->StartButtonPressed();
            if (c.button == Button::MenuTwice)
                main->StartButtonPressed();
        }
        Seconds(0.1);
        EXPECT_EQ(score->RunsStarted() - before, c.runsStarted);
        EXPECT_EQ(menu->CurrentMenuState(), c.after);
    }
}

}  // namespace
