/*
 * Fills the menu's texts and progress bar from the score system, hands button presses to
 * DriftUIBinding, and plays the menu's entrance and exit. A finished load calls OnLoadComplete,
 * which starts StartRoutine on the current Game; OnExitAnimation starts ExitRoutine the same way.
 * Both routines run AnimateButtons and also trigger clips on the HUD's GameContext. ExitRoutine
 * raises the binding's transitioning flag while it runs, and level-select, start and garage
 * presses are dropped as long as that flag is set.
 */
#include "game/screens/main_menu.h"

#include <charconv>
#include <cmath>

#include "game/audio/audio_manager.h"
#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/progression/score_progression_system.h"
#include "game/screens/game_context.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace {

// Null while there is no Game, so callers have to check the result.
ScoreProgressionSystem* Score() {
    Game* game = Game::Instance();
    return game ? game->GetScoreProgressionSystem() : nullptr;
}

bool FirstTimePlaying() {
    // A store without the key counts as a first run, because the default is 1.
    // GameContext::ShowTutorialAnimation writes the 0 that ends this.
    return engine::SaveStore().GetInt(Game::First_Time_Playing, 1) == 1;
}

}  // namespace

MainMenu::MainMenu(DriftUIBinding* driftUIBinding) : driftUIBinding_(driftUIBinding) {
    // Matches the 16-character buffer in Refresh, so assigning the percentage text there reuses
    // this storage.
    digits_.reserve(16);
    if (driftUIBinding_)
        loadListener_ = driftUIBinding_->OnLoadComplete.Add([this] { OnLoadComplete(); });
}

// The listener captures this, so it must be removed before the menu goes away. The binding is used
// here too, which means it has to outlive the menu.
MainMenu::~MainMenu() {
    if (driftUIBinding_)
        driftUIBinding_->OnLoadComplete.Remove(loadListener_);
}

void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& t) {
    using C = MainMenu;
    t.Name("MainMenu").Namespace("com.kestrune.driftgame.ui").Base<com::kestrune::ui::IContext>();
    t.Field("_MainMenuVisibleBinding", &C::_MainMenuVisibleBinding);
    t.Field("_MenuHeadingVisibleBinding", &C::_MenuHeadingVisibleBinding);
    t.Field("_SettingsButtonVisibleBinding", &C::_SettingsButtonVisibleBinding);
    t.Field("_ButtonsVisibleBinding", &C::_ButtonsVisibleBinding);
    t.Field("_LevelPercentage", &C::_LevelPercentage);
    t.Field("_ProgressBarVisibleBinding", &C::_ProgressBarVisibleBinding);
    t.Field("_CurrentLevelName", &C::_CurrentLevelName);
    t.Field("_CurrentLevelNumber", &C::_CurrentLevelNumber);
    t.Field("_CurrentScoreMultiplier", &C::_CurrentScoreMultiplier);
    t.Field("_LevelProgressFill", &C::_LevelProgressFill);
    t.Field("_CurrentCoin", &C::_CurrentCoin);
    t.Field("_NewLevelAvailableBinding", &C::_NewLevelAvailableBinding);
    t.Field("_NewCarAvailableBinding", &C::_NewCarAvailableBinding);
    t.Field("_HeadingAnimationIndex", &C::_HeadingAnimationIndex);
    t.Field("_GarageButtonAnimation", &C::_GarageButtonAnimation);
    t.Field("_StartButtonAnimation", &C::_StartButtonAnimation);
    t.Field("_LevelButtonAnimation", &C::_LevelButtonAnimation);
    t.Field("_LevelInfoFade", &C::_LevelInfoFade);
    t.Method("SettingsPressed", &C::SettingsPressed);
    t.Method("LevelSelectPressed", &C::LevelSelectPressed);
    t.Method("StartButtonPressed", &C::StartButtonPressed);
    t.Method("GarageButtonPressed", &C::GarageButtonPressed);
}

// False when there is no binding, so the button handlers still test the pointer themselves.
bool MainMenu::Transitioning() const {
    return driftUIBinding_ && driftUIBinding_->AnimationIsTransitioning();
}

void MainMenu::SettingsPressed() {
    if (!driftUIBinding_)
        return;
    driftUIBinding_->SettingsPressed();
    _MainMenuVisibleBinding.Value(false);
}

void MainMenu::LevelSelectPressed() {
    if (Transitioning() || !driftUIBinding_)
        return;
    driftUIBinding_->LevelSelectPressed();
}

void MainMenu::StartButtonPressed() {
    if (Transitioning() || !driftUIBinding_)
        return;
    // Only from the menu itself, and never while a level loads: a second press, or one that
    // lands after the state moved on, must not restart the run.
    if (driftUIBinding_->CurrentMenuState() != DriftUIBinding::MenuState::MainMenu ||
        driftUIBinding_->LoadingScreenVisible()) {
        return;
    }
    driftUIBinding_->SetCurrentMenuState(DriftUIBinding::MenuState::InGame);
    // Refused presses have already returned, so the click is heard only for one that starts a run.
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
}

void MainMenu::GarageButtonPressed() {
    if (Transitioning() || !driftUIBinding_)
        return;
    driftUIBinding_->GaragePressed();
}

// Shows the parts of the menu, not the menu itself: _MainMenuVisibleBinding, which SettingsPressed
// and ExitRoutine clear, is not touched here.
void MainMenu::Reset() {
    _ButtonsVisibleBinding.Value(true);
    _SettingsButtonVisibleBinding.Value(true);
    _MenuHeadingVisibleBinding.Value(true);
    _ProgressBarVisibleBinding.Value(true);
    Refresh();
}

void MainMenu::Refresh() {
    ScoreProgressionSystem* s = Score();
    if (!s)
        return;
    // The multiplier is cut to its whole part, so 2.9 is shown as 2.
    _CurrentScoreMultiplier.Value(static_cast<int>(std::trunc(s->CurrentScoreMultiplier())));
    const float needed = static_cast<float>(s->TotalScoreNeeded());
    // A target of 0 or below is refused by the economy's check; the guard keeps the text sane.
    const float percent =
        needed > 0 ? std::floor(static_cast<float>(s->CurrentScore()) / needed * 100.0f) : 0.0f;
    char buffer[16];
    // Converting an infinity or NaN to an integer is undefined, so such a percentage is written as
    // 0. The text is digits only, without a percent sign, and rounds down: 999 of 1000 gives 99.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer,
                                 static_cast<long long>(std::isfinite(percent) ? percent : 0));
    digits_.assign(buffer, r.ptr);
    _LevelPercentage.Value(digits_);
    // The bar follows the highest score while the text follows the current one, so they can
    // differ: 500 now and 750 at best, against a target of 1000, give the text 50 and a fill of
    // 0.75.
    _LevelProgressFill.Value(needed > 0 ? static_cast<float>(s->HighestScore()) / needed : 0.0f);
    _CurrentCoin.Value(s->CurrentTotalCoin());
}

void MainMenu::OnLoadComplete() {
    if (Game* game = Game::Instance())
        game->StartRoutine(StartRoutine());
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySound("UIIntroMusic", 0);
}

void MainMenu::OnExitAnimation() {
    if (Game* game = Game::Instance())
        game->StartRoutine(ExitRoutine());
}

engine::Routine MainMenu::StartRoutine() {
    engine::Log::Info("starting animatiom!");
    // In this file clip 0 brings an element in and clip 1 takes it out.
    _HeadingAnimationIndex.Value(0);
    _LevelInfoFade.Value(0);
    if (driftUIBinding_) {
        if (GameContext* hud = driftUIBinding_->GetGameContext()) {
            hud->_GroupFadeAnimation.Value(0);
            hud->_ProgressBarAnimation.Value(0);
        }
    }
    co_await engine::waits::kQuarterSecond;
    co_await AnimateButtons(true);
}

// Leaving plays the buttons in the reverse of their entering order, 0.1 s apart. The routine ends
// as soon as the last clip is triggered, not when that clip has finished.
engine::Routine MainMenu::AnimateButtons(bool enter) {
    const int v = enter ? 0 : 1;
    if (FirstTimePlaying()) {
        // Until the first tutorial is done only the start button comes and goes.
        _StartButtonAnimation.Value(v);
        co_return;
    }
    static constexpr engine::WaitForSeconds kTenth{0.1};
    if (enter) {
        _LevelButtonAnimation.Value(0);
        co_await kTenth;
        _StartButtonAnimation.Value(0);
        co_await kTenth;
        _GarageButtonAnimation.Value(0);
    } else {
        _GarageButtonAnimation.Value(1);
        co_await kTenth;
        _StartButtonAnimation.Value(1);
        co_await kTenth;
        _LevelButtonAnimation.Value(1);
    }
}

engine::Routine MainMenu::ExitRoutine() {
    // Raised before the first wait so that presses during the exit are refused. A new early return
    // in this routine would have to clear the flag as well, or those buttons would stay dead.
    if (driftUIBinding_)
        driftUIBinding_->SetAnimationIsTransitioning(true);
    _HeadingAnimationIndex.Value(1);
    _LevelInfoFade.Value(1);
    if (GameContext* hud = driftUIBinding_ ? driftUIBinding_->GetGameContext() : nullptr)
        hud->_ProgressBarAnimation.Value(1);
    co_await engine::waits::kQuarterSecond;
    co_await AnimateButtons(false);
    // Gives the last button's clip time to play before the menu is hidden. The waits add up to
    // 0.95 s, or 0.75 s on a first run, where AnimateButtons does not wait.
    co_await engine::waits::kHalfSecond;
    // Hidden before the flag is cleared, so the buttons do not accept presses again while the menu
    // is still showing.
    _MainMenuVisibleBinding.Value(false);
    if (driftUIBinding_)
        driftUIBinding_->SetAnimationIsTransitioning(false);
}
