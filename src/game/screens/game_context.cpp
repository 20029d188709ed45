/*
 * Copies the run's figures into bound properties and plays two timed sequences. Figures are either
 * pushed in through RefreshScore and RefreshCoin, or pulled by Refresh from the score system held
 * by the current Game. The sequences work by setting a clip index or a visibility value, waiting,
 * then setting the next one. ShowLevelFinished needs a Game to run its banner on and does nothing
 * without one.
 */
#include "game/screens/game_context.h"

#include "game/audio/audio_manager.h"
#include "game/game/game.h"
#include "game/progression/score_progression_system.h"
#include "platform/store/save_store.h"

GameContext::GameContext(DriftUIBinding* driftUIBinding) : driftUIBinding_(driftUIBinding) {
    _ShowTotalScore.Value(true);
}

void GameContext::Reflect(engine::TypeBuilder<GameContext>& t) {
    t.Name("GameContext")
        .Namespace("com.kestrune.driftgame.ui")
        .Base<com::kestrune::ui::IContext>();
    t.Field("_ShowTotalScore", &GameContext::_ShowTotalScore);
    t.Field("_CurrentCoin", &GameContext::_CurrentCoin);
    t.Field("_CoinMultiplier", &GameContext::_CoinMultiplier);
    t.Field("_TotalCoin", &GameContext::_TotalCoin);
    t.Field("_CurrentScore", &GameContext::_CurrentScore);
    t.Field("_CurrentScoreMultiplier", &GameContext::_CurrentScoreMultiplier);
    t.Field("_TotalScore", &GameContext::_TotalScore);
    t.Field("_TotalScoreNeeded", &GameContext::_TotalScoreNeeded);
    t.Field("_VisibleLevelBeat", &GameContext::_VisibleLevelBeat);
    t.Field("_ProgressFill", &GameContext::_ProgressFill);
    t.Field("_GameVisibleBinding", &GameContext::_GameVisibleBinding);
    t.Field("_CurrentProgressFill", &GameContext::_CurrentProgressFill);
    t.Field("_ShowPercentage", &GameContext::_ShowPercentage);
    t.Field("_ProgressBarAnimation", &GameContext::_ProgressBarAnimation);
    t.Field("_CrownCollectedAnimation", &GameContext::_CrownCollectedAnimation);
    t.Field("_GroupFadeAnimation", &GameContext::_GroupFadeAnimation);
    t.Field("_TutorialFadeAnimation", &GameContext::_TutorialFadeAnimation);
    t.Field("_TutorialTextFadeAnimation", &GameContext::_TutorialTextFadeAnimation);
}

// Refresh rewrites neither the coin multiplier nor the target score, so a change to either does
// not show through Refresh alone.
void GameContext::Init(const ScoreProgressionSystem& s) {
    _CoinMultiplier.Value(s.CurrentCoinMultiplier());
    _CurrentScoreMultiplier.Value(s.CurrentScoreMultiplier());
    _TotalScoreNeeded.Value(s.TotalScoreNeeded());
}

void GameContext::Refresh() {
    Game* game = Game::Instance();
    ScoreProgressionSystem* s = game ? game->GetScoreProgressionSystem() : nullptr;
    if (!s)
        return;
    RefreshCoin(*s);
    _CurrentScoreMultiplier.Value(s->CurrentScoreMultiplier());
}

void GameContext::RefreshCoin(const ScoreProgressionSystem& s) {
    // Crowns times the multiplier can pass an int over a very long run; the count stops there.
    const long long coins =
        static_cast<long long>(s.CurrentRoundCoin()) * s.CurrentCoinMultiplier();
    // The cast above comes before the multiplication, so the product is formed in 64 bits: 50,000
    // crowns at a multiplier of 50,000 make 2,500,000,000, which is shown as 2147483647.
    _CurrentCoin.Value(coins > 2147483647LL ? 2147483647 : static_cast<int>(coins));
    _TotalCoin.Value(s.CurrentTotalCoin());
}

void GameContext::RefreshScore(int currentBaseScore, int currentScore, float progressFill,
                               float currentProgressFill) {
    _CurrentScore.Value(currentBaseScore);
    _TotalScore.Value(currentScore);
    _ProgressFill.Value(progressFill);
    _CurrentProgressFill.Value(currentProgressFill);
}

void GameContext::ShowLevelFinished() {
    if (Game* game = Game::Instance())
        game->StartRoutine(LevelFinishedRoutine());
}

engine::Routine GameContext::LevelFinishedRoutine() {
    // Counted at the start, so the figure includes a banner that is still on screen.
    ++level_finished_shown_;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySound("UILevelUp", 0);
    _VisibleLevelBeat.Value(true);
    co_await engine::waits::kOneSecond;
    co_await engine::waits::kOneSecond;
    _VisibleLevelBeat.Value(false);
}

// Adding up the waits, the text comes in at 0.5 s, the overlay plays clip 0 at 1.5 s and clip 2 at
// 1.75 s, the text leaves and play starts at 3.75 s, and the overlay leaves at 5.75 s.
engine::Routine GameContext::ShowTutorialAnimation() {
    // TutorialRunning compares this with tutorials_finished_, which rises only on the last line,
    // so it stays true across the waits between them.
    ++tutorials_shown_;
    co_await engine::waits::kHalfSecond;
    _TutorialTextFadeAnimation.Value(0);
    co_await engine::waits::kOneSecond;
    _TutorialFadeAnimation.Value(0);
    co_await engine::waits::kQuarterSecond;
    _TutorialFadeAnimation.Value(2);
    co_await engine::waits::kOneSecond;
    co_await engine::waits::kOneSecond;
    _TutorialTextFadeAnimation.Value(1);
    // The first-time flag is still set here and for the two seconds that follow;
    // MainMenu::AnimateButtons, if it runs in that time, still treats the player as new.
    if (Game* game = Game::Instance())
        game->PlayGame();
    co_await engine::waits::kOneSecond;
    co_await engine::waits::kOneSecond;
    _TutorialFadeAnimation.Value(1);
    // No flush: the key reaches the disk with the next save, so quitting before then shows the
    // tutorial again.
    engine::SaveStore().SetInt(Game::First_Time_Playing, 0);
    ++tutorials_finished_;
}
