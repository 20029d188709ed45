/*
 * Feeds the results screen: it copies coins, multipliers and upgrade prices from the score system
 * into bindings, handles the screen's buttons, and runs the enter and exit fades. Entering starts
 * the coin count, which starts the score count when it finishes. The binding's transition flag is
 * raised during both fades, and the button handlers that leave this screen do nothing while it is
 * set. The routines run on the Game instance, so without one neither the fades nor the counts
 * start.
 */
#include "game/screens/death_screen_context.h"

#include <charconv>

#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/progression/score_progression_system.h"
#include "game/screens/screen_counts.h"
#include "platform/core/time.h"

namespace {

// Looked up on each call rather than kept, and null when there is no game, so callers check the
// result before using it.
ScoreProgressionSystem* Score() {
    Game* game = Game::Instance();
    return game ? game->GetScoreProgressionSystem() : nullptr;
}

// Decimal text into a kept string, so a count's frames do not allocate once it has grown.
const std::string& Decimal(std::string& out, std::int64_t value) {
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion always fits.
    // to_chars writes no terminator, which is why the text ends at result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.assign(buffer, result.ptr);
    return out;
}

}  // namespace

DeathScreenContext::DeathScreenContext(DriftUIBinding* driftUIBinding)
    : driftUIBinding_(driftUIBinding) {
    digits_.reserve(24);
}

void DeathScreenContext::Reflect(engine::TypeBuilder<DeathScreenContext>& t) {
    using C = DeathScreenContext;
    t.Name("DeathScreenContext")
        .Namespace("com.kestrune.driftgame.ui")
        .Base<com::kestrune::ui::IContext>();
    t.Field("_DeathScreenVisibleBinding", &C::_DeathScreenVisibleBinding);
    t.Field("_ScoreEarned", &C::_ScoreEarned);
    t.Field("_CurrentCoin", &C::_CurrentCoin);
    t.Field("_CoinMultiplier", &C::_CoinMultiplier);
    t.Field("_CoinMultiplierNext", &C::_CoinMultiplierNext);
    t.Field("_NextScoreMultiplier", &C::_NextScoreMultiplier);
    t.Field("_NewLevelAvailableBinding", &C::_NewLevelAvailableBinding);
    t.Field("_NewCarAvailableBinding", &C::_NewCarAvailableBinding);
    t.Field("_ScoreGroupFadeAnimation", &C::_ScoreGroupFadeAnimation);
    t.Field("_UpgradeFadeGroupAnimation", &C::_UpgradeFadeGroupAnimation);
    t.Field("_ButtonsFadeGroupAnimation", &C::_ButtonsFadeGroupAnimation);
    t.Field("_SettingsButtonVisible", &C::_SettingsButtonVisible);
    t.Field("_CurrentScoreMultiplier", &C::_CurrentScoreMultiplier);
    t.Field("_ScoreUpgradePrice", &C::_ScoreUpgradePrice);
    t.Field("_CoinUpgradePrice", &C::_CoinUpgradePrice);
    t.Field("_BackgroundFadeAnimation", &C::_BackgroundFadeAnimation);
    t.Field("_CrownButtonAvailable", &C::_CrownButtonAvailable);
    t.Field("_ScoreButtonAvailable", &C::_ScoreButtonAvailable);
    t.Field("_CrownMultiplierUpgradeAnimation", &C::_CrownMultiplierUpgradeAnimation);
    t.Field("_ScoreMultiplierUpgradeAnimation", &C::_ScoreMultiplierUpgradeAnimation);
    t.Method("UpgradeCoin", &C::UpgradeCoin);
    t.Method("UpgradeScore", &C::UpgradeScore);
    t.Method("LevelSelectPressed", &C::LevelSelectPressed);
    t.Method("StartButtonPressed", &C::StartButtonPressed);
    t.Method("GarageButtonPressed", &C::GarageButtonPressed);
    t.Method("SettingsButtonPressed", &C::SettingsButtonPressed);
}

// A missing binding reads as not transitioning, so the handlers test the pointer separately before
// they call through it.
bool DeathScreenContext::Transitioning() const {
    return driftUIBinding_ && driftUIBinding_->AnimationIsTransitioning();
}

bool DeathScreenContext::GarageOpen() const {
    return driftUIBinding_ && driftUIBinding_->GarageOpen();
}

void DeathScreenContext::UpgradeCoin() {
    if (ScoreProgressionSystem* s = Score())
        s->UpgradeCoinMultiplier(false);
    // Both buttons are refreshed after either upgrade, so their state follows what the score
    // system allows after the attempt.
    UpdatePurchaseButtons();
}

void DeathScreenContext::UpgradeScore() {
    if (ScoreProgressionSystem* s = Score())
        s->UpgradeScoreMultiplier(false);
    UpdatePurchaseButtons();
}

// Ignored while the garage is open or a fade is running, so a press cannot change screens in the
// middle of another change.
void DeathScreenContext::LevelSelectPressed() {
    if (GarageOpen() || Transitioning() || !driftUIBinding_)
        return;
    driftUIBinding_->LevelSelectPressed();
}

void DeathScreenContext::StartButtonPressed() {
    if (GarageOpen() || Transitioning() || !driftUIBinding_)
        return;
    // Only from the results themselves: a press that arrives in another state (a run already
    // going, a level loading) must not start a run again.
    if (driftUIBinding_->CurrentMenuState() != DriftUIBinding::MenuState::DeathScreen ||
        driftUIBinding_->LoadingScreenVisible()) {
        return;
    }
    driftUIBinding_->SetCurrentMenuState(DriftUIBinding::MenuState::InGame);
}

void DeathScreenContext::GarageButtonPressed() {
    if (GarageOpen() || Transitioning() || !driftUIBinding_)
        return;
    _SettingsButtonVisible.Value(false);
    driftUIBinding_->GaragePressed();
}

void DeathScreenContext::SettingsButtonPressed() {
    if (Transitioning() || !driftUIBinding_)
        return;
    // The results are hidden before the settings are requested, so this context no longer asks to
    // be shown when the binding handles the press.
    _DeathScreenVisibleBinding.Value(false);
    driftUIBinding_->SettingsPressed();
}

// Pushes the current figures into the bindings at once, without counting up. Without a score
// system it returns early and the bindings keep their last values.
void DeathScreenContext::Refresh() {
    ScoreProgressionSystem* s = Score();
    if (!s)
        return;
    // Widened before multiplying, because the product can pass the int range: 1,500,000,000 coins
    // times 2 is 3,000,000,000, which the next line caps at 2147483647 instead of wrapping.
    const long long coins =
        static_cast<long long>(s->CurrentRoundCoin()) * coinMultiplierOnEnterScreen;
    _CurrentCoin.Value(coins > 2147483647LL ? 2147483647 : static_cast<int>(coins));
    _CurrentScoreMultiplier.Value(s->CurrentScoreMultiplier());
    _NextScoreMultiplier.Value(s->NextScoreMultiplier());
    _CoinMultiplier.Value(s->CurrentCoinMultiplier());
    _CoinMultiplierNext.Value(s->NextCoinMultiplier());
    const ScoreProgressionSystemConfig& config = s->GetScoreProgressionSystemConfig();
    // At the top level there is no further upgrade to price, so the text "Max" takes the place of
    // the number.
    if (config.coinMultiplierLevels.IsMaxLevel(s->CurrentCoinMultiplierLevel()))
        _CoinUpgradePrice.Value("Max");
    else
        _CoinUpgradePrice.Value(Decimal(digits_, s->CoinUpgradePrice()));
    if (config.scoreMultiplierLevels.IsMaxLevel(s->CurrentScoreMultiplierLevel()))
        _ScoreUpgradePrice.Value("Max");
    else
        _ScoreUpgradePrice.Value(Decimal(digits_, s->ScoreUpgradePrice()));
}

void DeathScreenContext::UpdatePurchaseButtons() {
    ScoreProgressionSystem* s = Score();
    // The value is 1 when the upgrade can be bought and 0.3 when it cannot, or when there is no
    // score system to ask.
    _CrownButtonAvailable.Value(s && s->CanUpgradeCoinMultiplier() ? 1.0f : 0.3f);
    _ScoreButtonAvailable.Value(s && s->CanUpgradeScoreMultiplier() ? 1.0f : 0.3f);
}

void DeathScreenContext::OnAnimationStart() {
    if (Game* game = Game::Instance())
        game->StartRoutine(EnterRoutine());
}

void DeathScreenContext::OnAnimationExit() {
    // Hiding the screen is the work of ExitRoutine, so with no Game the visible binding is left as
    // it was.
    if (Game* game = Game::Instance())
        game->StartRoutine(ExitRoutine());
}

// Brings the groups in one after another, 0.05 s apart; the fade bindings go to 0 here and to 1 on
// exit. The transition flag drops after about 0.1 s without waiting for the counts, so buttons can
// respond while numbers are still rising.
engine::Routine DeathScreenContext::EnterRoutine() {
    UpdatePurchaseButtons();
    if (driftUIBinding_)
        driftUIBinding_->SetAnimationIsTransitioning(true);
    _BackgroundFadeAnimation.Value(0);
    // Both totals are zeroed before the coin count starts, so the reset cannot overwrite a count
    // under way and last round's figures do not show.
    _CurrentCoin.Value(0);
    _ScoreEarned.Value("0");
    _ScoreGroupFadeAnimation.Value(0);
    if (Game* game = Game::Instance())
        game->StartRoutine(CoinCountRoutine());
    co_await engine::WaitForSeconds{0.05};
    _UpgradeFadeGroupAnimation.Value(0);
    co_await engine::WaitForSeconds{0.05};
    _ButtonsFadeGroupAnimation.Value(0);
    if (driftUIBinding_)
        driftUIBinding_->SetAnimationIsTransitioning(false);
}

// Plays the fades in the same order as on entry, but with longer waits. The screen is marked
// hidden only after the last wait, leaving time for the fades, and the transition flag is lowered
// last so presses stay blocked until then.
engine::Routine DeathScreenContext::ExitRoutine() {
    if (driftUIBinding_)
        driftUIBinding_->SetAnimationIsTransitioning(true);
    _BackgroundFadeAnimation.Value(1);
    _ScoreGroupFadeAnimation.Value(1);
    co_await engine::waits::kQuarterSecond;
    _UpgradeFadeGroupAnimation.Value(1);
    co_await engine::waits::kQuarterSecond;
    _ButtonsFadeGroupAnimation.Value(1);
    co_await engine::waits::kOneSecond;
    _DeathScreenVisibleBinding.Value(false);
    if (driftUIBinding_)
        driftUIBinding_->SetAnimationIsTransitioning(false);
}

// Counts the round's coins up to their multiplied total, showing one value and then waiting one
// step per pass. A zero total skips the loop and goes straight on to the score.
engine::Routine DeathScreenContext::CoinCountRoutine() {
    counting_ = true;
    const ScoreProgressionSystem* s = Score();
    // Multiplied in 64 bits so that a large round total cannot overflow before the target is
    // worked out.
    const std::int64_t total =
        s ? static_cast<std::int64_t>(s->CurrentRoundCoin()) * coinMultiplierOnEnterScreen : 0;
    const std::int64_t target = screen_counts::WholeTarget(static_cast<double>(total));
    const double step = screen_counts::StepSeconds(target);
    std::int64_t i = 0;
    counted_coins_ = 0;
    while (i < target) {
        i = screen_counts::NextCount(i, target, step, engine::Time::DeltaTime());
        counted_coins_ = i;
        _CurrentCoin.Value(static_cast<int>(i));
        co_await engine::WaitForSeconds{step};
    }
    // Started only once the coin loop has ended, so the two numbers rise one after the other.
    // counting_ stays true across the handover.
    if (Game* game = Game::Instance())
        game->StartRoutine(ScoreCountRoutine());
}

engine::Routine DeathScreenContext::ScoreCountRoutine() {
    counting_ = true;
    co_await engine::waits::kHalfSecond;
    // The score system writes whole numbers; any other value still ends at its whole part.
    const std::int64_t target = screen_counts::WholeTarget(scoreEarnedThisRound);
    const double step = screen_counts::StepSeconds(target);
    std::int64_t j = 0;
    counted_score_ = 0;
    while (j < target) {
        j = screen_counts::NextCount(j, target, step, engine::Time::DeltaTime());
        counted_score_ = j;
        _ScoreEarned.Value(Decimal(digits_, j));
        co_await engine::WaitForSeconds{step};
    }
    // Cleared here and not at the end of the coin count, so counting_ covers both counts and the
    // pause between them.
    counting_ = false;
}
