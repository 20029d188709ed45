/*
 * Runs the game's economy: it turns the car's distance into score, crowns into coins, and score
 * into progression levels. Awake picks a usable config and loads the save; OnGameStart fixes the
 * score the run begins from; Update recomputes the score from distance while the car's game is
 * started; OnGameEnd books the totals, sends the analytics event, starts the score fill and saves.
 * _currentRoundScore is the shared base: UpdateScore adds the run's score to it, and the fill
 * raises it to _currentScore afterwards. The HUD, results and main menu are optional and are
 * checked before use.
 */
#include "game/progression/score_progression_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "game/analytics/analytics_system.h"
#include "game/audio/audio_manager.h"
#include "game/progression/saturating.h"
#include "game/vehicle/car.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/save_store.h"

namespace {

// Plain decimal into `buffer`, without allocating.
std::string_view Decimal(char (&buffer)[24], int value) {
    // 24 characters hold any int. The view points into the buffer, so it is good only until the
    // next number is written there.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// Shortest form up to 7 significant digits, the same in every locale: 1.5, 2.
std::string_view General(char (&buffer)[24], float value) {
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

void PlaySound(const char* group) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySound(group, 0);
}

}  // namespace

void ScoreProgressionSystem::Reflect(engine::TypeBuilder<ScoreProgressionSystem>& t) {
    t.Name("ScoreProgressionSystem").Namespace("com.kestrune.driftgame.scoreprogression");
    t.Base<engine::Component>();
    t.Field("_scoreProgessionSystemConfig", &ScoreProgressionSystem::_scoreProgessionSystemConfig);
    t.Field("_car", &ScoreProgressionSystem::_car);
    t.Field("_baseScoreMultiplier", &ScoreProgressionSystem::_baseScoreMultiplier);
}

// The config is chosen before anything can ask for a multiplier or a target. The round's base
// starts at the saved score, so the first UpdateScore adds distance to it instead of starting from
// 0.
void ScoreProgressionSystem::Awake() {
    instance_.Set(this);
    ChooseConfig();
    Load();
    _currentRoundCoin = 0;
    _currentRoundScore = _currentScore;
    _currentRoundTotalCoin = 0;
}

// Leaves config_ pointing either at an authored config that passed Validate or at the built-in
// fallback. The divisions by the score target rely on this, since Validate refuses targets of 0 or
// less.
void ScoreProgressionSystem::ChooseConfig() {
    const ScoreProgressionSystemConfig* authored = _scoreProgessionSystemConfig.Get();
    if (!authored) {
        engine::Log::Warning(
            "ScoreProgressionSystem: no score progression config; playing with one multiplier "
            "level and no level target");
        config_ = &ScoreProgressionSystemConfig::Fallback();
        return;
    }
    const std::string& name = _scoreProgessionSystemConfig.Name();
    if (!authored->Validate(name.empty() ? std::string_view("score progression config") : name)) {
        engine::Log::Error(
            "ScoreProgressionSystem: config {0} refused; playing with one multiplier level and "
            "no level target",
            name);
        config_ = &ScoreProgressionSystemConfig::Fallback();
        return;
    }
    config_ = authored;
}

// Before Awake has chosen a config, the fallback answers, so the getters work at any time.
const ScoreProgressionSystemConfig& ScoreProgressionSystem::GetScoreProgressionSystemConfig()
    const {
    return config_ ? *config_ : ScoreProgressionSystemConfig::Fallback();
}

// A level above the end of its list needs no repair here, because the config's reads clamp to the
// last entry.
void ScoreProgressionSystem::Load() {
    engine::KeyValueStore& store = engine::SaveStore();
    // Levels index the lists: a negative one (a damaged or hand-edited save) restarts at 0.
    auto level = [&store](const char* key) {
        const int value = store.GetInt(key, 0);
        if (value >= 0)
            return value;
        engine::Log::Warning("Saved {0} is {1}, below 0; reading it as 0", key, value);
        return 0;
    };
    _currentCoin = store.GetInt(COIN_KEY, 0);
    _currentScoreMultiplierLevel = level(SCORE_MULTIPLIER_KEY);
    _currentCoinMultiplierLevel = level(COIN_MULTIPLIER_KEY);
    _currentProgressionLevel = level(LEVEL_PROGRESS_KEY);
    _highestScore = store.GetInt(HIGHEST_SCORE_KEY, 0);
    _currentScore = store.GetInt(CURRENT_SCORE_KEY, 0);
    _racedPlayed = store.GetInt(RACE_PLAYED_KEY, 0);
    _totalEarnedCoin = store.GetInt(TOTAL_EARNED_COIN_KEY, 0);
    _totalAccumScore = store.GetInt(TOTAL_ACCUM_SCORE_KEY, 0);
}

// Writes the whole set of values, then flushes, so the file holds one consistent state. saves_
// counts attempts and savesFailed_ those that a store with a file could not write.
void ScoreProgressionSystem::Save() {
    engine::KeyValueStore& store = engine::SaveStore();
    store.SetInt(COIN_KEY, _currentCoin);
    store.SetInt(SCORE_MULTIPLIER_KEY, _currentScoreMultiplierLevel);
    store.SetInt(COIN_MULTIPLIER_KEY, _currentCoinMultiplierLevel);
    store.SetInt(LEVEL_PROGRESS_KEY, _currentProgressionLevel);
    store.SetInt(HIGHEST_SCORE_KEY, _highestScore);
    store.SetInt(CURRENT_SCORE_KEY, _currentScore);
    store.SetInt(RACE_PLAYED_KEY, _racedPlayed);
    store.SetInt(TOTAL_ACCUM_SCORE_KEY, _totalAccumScore);
    store.SetInt(TOTAL_EARNED_COIN_KEY, _totalEarnedCoin);
    ++saves_;
    // A store that was never given a file (tests, tools) keeps the values in memory by design;
    // only a file that would not take them is a failed save.
    if (!store.Flush() && !store.Path().empty()) {
        ++savesFailed_;
        engine::Log::Error("ScoreProgressionSystem: progress could not be written to {0}",
                           store.Path());
    }
}

// Prefers the assigned car and otherwise adopts the current instance into _car. UpdateScore and
// others read _car directly, so this has to run before them for a car to be found.
Car* ScoreProgressionSystem::FindCar() {
    if (Car* car = _car.Get())
        return car;
    if (Car* car = Car::Instance()) {
        _car = car;
        return car;
    }
    return nullptr;
}

void ScoreProgressionSystem::Start() {
    _levelBeat = false;
    FindCar();
    UpdateScore();
}

// The score follows the car while its game is started, but distance, driving time and top speed
// count only between OnGameStart and OnGameEnd.
void ScoreProgressionSystem::Update() {
    Car* car = FindCar();
    if (!car || !car->GameStarted())
        return;
    UpdateScore();
    if (!run_active_)
        return;
    const double moved = car->DeltaDistance();
    run_distance_ += moved;
    total_distance_ += moved;
    const float dt = engine::Time::DeltaTime();
    driving_time_ += dt;
    // A frame with no elapsed time is left out, as it would divide by zero.
    if (dt > 0 && moved / dt > max_speed_)
        max_speed_ = moved / dt;
}

void ScoreProgressionSystem::OnDestroy() {
    Save();
}

// Saves on going into the background, since a mobile system may end a paused app without a quit
// call. Coming back writes nothing.
void ScoreProgressionSystem::OnApplicationPause(bool paused) {
    if (paused)
        Save();
}

void ScoreProgressionSystem::OnApplicationQuit() {
    Save();
}

void ScoreProgressionSystem::OnGameStart() {
    run_active_ = true;
    run_distance_ = 0;
    ++runs_started_;
    // A fill still running would go on raising the round's base score under the new run and
    // count the last run's score twice.
    if (fill_.IsValid())
        FinishFill();
    _currentRoundCoin = 0;
    // Everything scored in this run is added on top of this base, so it must hold the score from
    // before the run.
    _currentRoundScore = _currentScore;
    _currentRoundTotalCoin = 0;
    _levelBeat = false;
    if (hud_) {
        hud_->SetVisibleLevelBeat(false);
        hud_->RefreshCoin(*this);
    }
    _timeStart = engine::Time::RealtimeSinceStartup();
    // The listener is taken off the car it was added to, which may not be the car found now. A
    // leftover one would pay each crown twice.
    if (Car* car = FindCar()) {
        // Exactly one listener however many runs are played.
        if (Car* previous = coinCar_.Get())
            previous->OnCollectCoin().Remove(coinListener_);
        coinListener_ = car->OnCollectCoin().Add([this] { OnCollectCoin(); });
        coinCar_ = car;
    }
}

void ScoreProgressionSystem::UpdateScore() {
    const int needed = TotalScoreNeeded();
    const double m = double(_baseScoreMultiplier) * CurrentScoreMultiplier();
    Car* car = _car.Get();
    const double moved = car ? car->DistanceMoved() : 0.0;
    _scoreThisRound = SaturatingCeil(m * moved);
    // Counts the distance from before a level was beaten in this run too, which _scoreThisRound no
    // longer has after the car's distance was reset.
    _totalScoreEarned =
        static_cast<float>(std::ceil(m * (double(_distanceBeforeLevelComplete) + moved)));
    _currentScore = SaturatingAdd(_currentRoundScore, _scoreThisRound);
    // Must come before the level check below: UpgradeProgressLevel tests _highestScore, not
    // _currentScore, against the target.
    _highestScore = std::max(_highestScore, _currentScore);
    _levelBeat = _currentScore >= needed;
    if (hud_) {
        hud_->RefreshScore(_scoreThisRound, _currentScore, float(_currentRoundScore) / needed,
                           float(double(_currentRoundScore) + _scoreThisRound) / needed);
    }
    if (_levelBeat) {
        if (hud_)
            hud_->ShowLevelFinished();
        UpgradeProgressLevel();
        if (hud_)
            hud_->SetTotalScoreNeeded(TotalScoreNeeded());
    }
    // Turns missing points back into distance by dividing by points per unit moved; a multiplier
    // of 0 or less gives 0 for both. A score already past the mark is held at 0 rather than going
    // negative.
    if (m > 0) {
        _distanceToTarget = static_cast<float>(std::max(0.0, (double(needed) - _currentScore) / m));
        _distanceToHighScore =
            static_cast<float>(std::max(0.0, (double(_highestScore) - _currentScore) / m));
    } else {
        _distanceToTarget = _distanceToHighScore = 0;
    }
}

// Raises one level per call and starts the new level from 0: beating a target of 120 with 132
// points does not carry the other 12 over. _highestScore is cleared too, so it is the best score
// within the current level.
void ScoreProgressionSystem::UpgradeProgressLevel() {
    if (_highestScore < TotalScoreNeeded())
        return;
    _highestScore = 0;
    _currentScore = 0;
    _scoreThisRound = 0;
    _currentRoundScore = 0;
    _currentProgressionLevel = SaturatingAdd(_currentProgressionLevel, 1);
    ++levelsBeaten_;
    // The run goes on: score for the new level counts from here.
    if (Car* car = _car.Get()) {
        // The distance is put aside before the car's count is zeroed. After 40 units, 40 goes into
        // the sum and the car restarts at 0, so the new level scores only new distance while the
        // run's total keeps the 40.
        _distanceBeforeLevelComplete += car->DistanceMoved();
        car->SetDistanceMoved(0);
    }
    Save();
}

// Crowns and coins are counted apart: with a multiplier of 3, two crowns make _currentRoundCoin 2
// and add 6 to both the round's coins and the balance. The balance grows at once, not at the end
// of the run.
void ScoreProgressionSystem::OnCollectCoin() {
    _currentRoundCoin = SaturatingAdd(_currentRoundCoin, 1);
    const int c = CurrentCoinMultiplier();
    _currentRoundTotalCoin = SaturatingAdd(_currentRoundTotalCoin, c);
    _currentCoin = SaturatingAdd(_currentCoin, c);
    if (hud_) {
        hud_->RefreshCoin(*this);
        hud_->CrownCollectedAnimation();
    }
}

void ScoreProgressionSystem::OnGameEnd() {
    // Closes a run even when none is active (the debug panel can end a run at any time).
    run_active_ = false;
    ++runs_ended_;
    if (results_)
        results_->SetScoreEarnedThisRun(_totalScoreEarned);
    // Cleared only after the last UpdateScore has put it into _totalScoreEarned, so the next run's
    // total starts from its own distance.
    _distanceBeforeLevelComplete = 0;
    _racedPlayed = SaturatingAdd(_racedPlayed, 1);
    _totalEarnedCoin = SaturatingAdd(_totalEarnedCoin, _currentRoundTotalCoin);
    _totalAccumScore = SaturatingAdd(_totalAccumScore, _scoreThisRound);
    // Comes after the race counter is raised, so the first race is reported as number 1.
    FillPlayedRaceParameters();
    AnalyticsSystem::LogEvent("PLAYED_RACE", _playedRaceParameters);
    // An earlier fill is stopped before its handle is dropped; otherwise two routines could raise
    // the same base score.
    if (fill_.IsValid())
        StopRoutine(fill_);
    fill_ = {};
    // A run that added no score (or an inactive object) has nothing to animate.
    if (_currentRoundScore < _currentScore && gameObject().activeInHierarchy())
        fill_ = StartRoutine(FillInProgress());
    else
        FinishFill();
    // Saving need not wait for the fill: the fill moves only _currentRoundScore, which is not
    // stored, while _currentScore is already final.
    Save();
}

// Rebuilds the event's values from the round that just ended, so it must run before FinishFill or
// the fill clears _scoreThisRound. DistanceGained carries that score, not the raw distance, and
// CarUsed is empty when there is no car model.
void ScoreProgressionSystem::FillPlayedRaceParameters() {
    char buffer[24];
    engine::AnalyticsParameters& p = _playedRaceParameters;
    p.Clear();
    p.Set("RaceNumber", Decimal(buffer, _racedPlayed));
    Car* car = _car.Get();
    engine::Component* model = car ? car->CurrentCarModel() : nullptr;
    p.Set("CarUsed", model ? std::string_view(model->gameObject().name()) : std::string_view());
    p.Set("DistanceGained", Decimal(buffer, _scoreThisRound));
    p.Set("GrownsGrained", Decimal(buffer, _currentRoundTotalCoin));
    p.Set("TotalCarsUnlocked", Decimal(buffer, totalCarsUnlocked));
    p.Set("TotalLevelsUnlocked", Decimal(buffer, _currentProgressionLevel));
    p.Set("CrownMultiplier", Decimal(buffer, CurrentCoinMultiplier()));
    p.Set("DistanceMultiplier", General(buffer, CurrentScoreMultiplier()));
    // Real time, pauses included.
    const double seconds = engine::Time::RealtimeSinceStartup() - _timeStart;
    p.Set("RaceTime", Decimal(buffer, SaturatingCeil(seconds)));
}

// Jumps to the state a completed fill ends in: the base equals the current score and the round's
// score is 0. It also works when no fill is running.
void ScoreProgressionSystem::FinishFill() {
    if (fill_.IsValid())
        StopRoutine(fill_);
    fill_ = {};
    _scoreThisRound = 0;
    _currentRoundScore = _currentScore;
    if (hud_)
        hud_->RefreshScore(0, _currentScore, float(_currentRoundScore) / TotalScoreNeeded(), 0);
}

// Raises the base score to the target in steps. For 500 points the step is 0.002 s, so a frame of
// 0.017 s adds trunc(8.5) = 8 points, capped at the target. For 50 points the step is 0.02 s,
// longer than that frame, so one point is added per wait. With nothing to fill, step is 0, but the
// loop is skipped and nothing divides by it.
engine::Routine ScoreProgressionSystem::FillInProgress() {
    const int target = _currentScore;
    const int start = _currentRoundScore;
    // Spread over about a second, one step per point (or several per frame when they are many).
    const double step = target > start ? 1.0 / (double(target) - start) : 0.0;
    const engine::WaitForSeconds wait{step};
    while (_currentRoundScore < target) {
        const double dt = engine::Time::DeltaTime();
        if (step < dt) {
            const double points = std::trunc(dt / step);
            _currentRoundScore =
                static_cast<int>(std::min<double>(target, double(_currentRoundScore) + points));
        } else {
            _currentRoundScore = SaturatingAdd(_currentRoundScore, 1);
        }
        if (hud_) {
            const float needed = float(TotalScoreNeeded());
            hud_->RefreshScore(_scoreThisRound, _currentScore, _currentRoundScore / needed,
                               (float(start) + _scoreThisRound) / needed);
        }
        if (AudioManager* audio = AudioManager::Instance())
            audio->CollectCoin();
        co_await wait;
    }
    // The routine drops its own handle as it ends, so that OnGameStart and OnGameEnd do not stop
    // one that has already finished.
    fill_ = {};
    _scoreThisRound = 0;
    _currentRoundScore = _currentScore;
    if (hud_)
        hud_->RefreshScore(0, _currentScore, float(_currentRoundScore) / TotalScoreNeeded(), 0);
}

void ScoreProgressionSystem::RefreshResultsAndHud() {
    if (results_)
        results_->Refresh();
    if (hud_)
        hud_->Refresh();
}

// A paid upgrade that is not allowed changes nothing and only refreshes the screens. A free one
// skips both the price and the last-level check; a level past the end of the list still reads as
// the last entry. The method does not call Save itself.
void ScoreProgressionSystem::UpgradeCoinMultiplier(bool free) {
    if (!free) {
        if (!CanUpgradeCoinMultiplier()) {
            RefreshResultsAndHud();
            return;
        }
        // The price depends on the current level, so it is taken before the level goes up. The
        // check above keeps the balance from falling below 0.
        _currentCoin -= CoinUpgradePrice();
        ++purchases_;
    }
    _currentCoinMultiplierLevel = SaturatingAdd(_currentCoinMultiplierLevel, 1);
    PlaySound("UIPurchase");
    if (results_)
        results_->CrownMultiplierUpgradeAnimation();
    RefreshResultsAndHud();
}

// Follows the same steps as UpgradeCoinMultiplier, paid from the same coin balance, so buying one
// can put the other out of reach.
void ScoreProgressionSystem::UpgradeScoreMultiplier(bool free) {
    if (!free) {
        if (!CanUpgradeScoreMultiplier()) {
            RefreshResultsAndHud();
            return;
        }
        _currentCoin -= ScoreUpgradePrice();
        ++purchases_;
    }
    _currentScoreMultiplierLevel = SaturatingAdd(_currentScoreMultiplierLevel, 1);
    PlaySound("UIPurchase");
    if (results_)
        results_->ScoreMultiplierUpgradeAnimation();
    RefreshResultsAndHud();
}

// Takes a copy because UpgradeProgressLevel zeroes the highest score when a level is beaten.
void ScoreProgressionSystem::RecordHistoryScore() {
    _historyHighestScore = _highestScore;
    _historyProgressionLevel = _currentProgressionLevel;
}

// Clears the balance, levels and scores; the races played and the lifetime totals keep their
// values and are written back by Save.
void ScoreProgressionSystem::ResetPlayerSavedData() {
    _currentCoin = 0;
    _currentScoreMultiplierLevel = 0;
    _currentCoinMultiplierLevel = 0;
    _currentProgressionLevel = 0;
    _highestScore = 0;
    _currentScore = 0;
    Save();
}

// Grants a level without payment, and does nothing when no system exists. The main menu is
// refreshed here because the upgrade itself updates only the results and the HUD.
void ScoreProgressionSystem::UpgradeCoin() {
    if (ScoreProgressionSystem* s = Instance()) {
        s->UpgradeCoinMultiplier(true);
        if (s->mainMenu_)
            s->mainMenu_->Refresh();
    }
}

void ScoreProgressionSystem::UpgradeScore() {
    if (ScoreProgressionSystem* s = Instance()) {
        s->UpgradeScoreMultiplier(true);
        if (s->mainMenu_)
            s->mainMenu_->Refresh();
    }
}

// The balance stops at the largest int. The new amount reaches the store with the next Save.
void ScoreProgressionSystem::AddOneThousandCoins() {
    if (ScoreProgressionSystem* s = Instance()) {
        s->_currentCoin = SaturatingAdd(s->_currentCoin, 1000);
        if (s->hud_)
            s->hud_->RefreshCoin(*s);
        if (s->mainMenu_)
            s->mainMenu_->Refresh();
    }
}

// Raises the level alone: the score stays, so the next UpdateScore measures it against the new
// level's target. Unlike the coin grant, this saves at once.
void ScoreProgressionSystem::JumpProgressionLevel() {
    if (ScoreProgressionSystem* s = Instance()) {
        s->_currentProgressionLevel = SaturatingAdd(s->_currentProgressionLevel, 1);
        if (s->hud_)
            s->hud_->RefreshCoin(*s);
        if (s->mainMenu_)
            s->mainMenu_->Refresh();
        if (s->results_)
            s->results_->Refresh();
        s->Save();
    }
}

float ScoreProgressionSystem::CurrentScoreMultiplier() const {
    return GetScoreProgressionSystemConfig().scoreMultiplierLevels.GetScoreMultiplier(
        _currentScoreMultiplierLevel);
}
// On the last level this equals the current multiplier, because the read clamps to the last entry.
float ScoreProgressionSystem::NextScoreMultiplier() const {
    return GetScoreProgressionSystemConfig().scoreMultiplierLevels.GetScoreMultiplier(
        SaturatingAdd(_currentScoreMultiplierLevel, 1));
}
int ScoreProgressionSystem::CurrentCoinMultiplier() const {
    return GetScoreProgressionSystemConfig().coinMultiplierLevels.GetCoinMultiplier(
        _currentCoinMultiplierLevel);
}
int ScoreProgressionSystem::NextCoinMultiplier() const {
    return GetScoreProgressionSystemConfig().coinMultiplierLevels.GetCoinMultiplier(
        SaturatingAdd(_currentCoinMultiplierLevel, 1));
}
// Gives kNoPrice, the largest int, on the last level.
int ScoreProgressionSystem::CoinUpgradePrice() const {
    return GetScoreProgressionSystemConfig().coinMultiplierLevels.GetNextLevelPrice(
        _currentCoinMultiplierLevel);
}
int ScoreProgressionSystem::ScoreUpgradePrice() const {
    return GetScoreProgressionSystemConfig().scoreMultiplierLevels.GetNextLevelPrice(
        _currentScoreMultiplierLevel);
}
// With targets of 100, 200 and 300, level 0 needs 100 and level 5 still needs 300.
int ScoreProgressionSystem::TotalScoreNeeded() const {
    return GetScoreProgressionSystemConfig().GetScoreNeeded(_currentProgressionLevel);
}
// The last-level test is needed beside the price: a balance that has stopped at the largest int
// would otherwise match kNoPrice and buy a level that does not exist.
bool ScoreProgressionSystem::CanUpgradeCoinMultiplier() const {
    const auto& levels = GetScoreProgressionSystemConfig().coinMultiplierLevels;
    return !levels.IsMaxLevel(_currentCoinMultiplierLevel) && _currentCoin >= CoinUpgradePrice();
}
bool ScoreProgressionSystem::CanUpgradeScoreMultiplier() const {
    const auto& levels = GetScoreProgressionSystemConfig().scoreMultiplierLevels;
    return !levels.IsMaxLevel(_currentScoreMultiplierLevel) && _currentCoin >= ScoreUpgradePrice();
}
