#pragma once

#include <climits>
#include <cstdint>

#include "game/progression/score_progression_config.h"
#include "game/progression/score_screens.h"
#include "platform/analytics/analytics_parameters.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/routine.h"
#include "platform/serialize/asset_ref.h"

class Car;

// The game's economy and level progress: turns the distance the car drives into score and the
// crowns it collects into coins, sells multiplier levels for coins, advances the level when its
// target is reached, and keeps all of it in the save store. It also measures the runs (count,
// distance, speeds) for the run report.
//
// Score accumulates run after run within a level; beating the level resets it to 0. Coins only
// grow by crowns and only shrink by purchases. Counters saturate at the largest int.
class ScoreProgressionSystem : public engine::Component {
public:
    static constexpr const char* COIN_KEY = "CK";
    static constexpr const char* SCORE_MULTIPLIER_KEY = "SMK";
    static constexpr const char* COIN_MULTIPLIER_KEY = "CMK";
    static constexpr const char* LEVEL_PROGRESS_KEY = "LPK";
    static constexpr const char* HIGHEST_SCORE_KEY = "HSK";
    static constexpr const char* CURRENT_SCORE_KEY = "CSK";
    static constexpr const char* RACE_PLAYED_KEY = "RPK";
    static constexpr const char* TOTAL_EARNED_COIN_KEY = "TECK";
    static constexpr const char* TOTAL_ACCUM_SCORE_KEY = "TASK";

    static ScoreProgressionSystem* Instance() { return instance_.Get(); }

    // Run lifecycle, driven by the game controller.
    void OnGameStart();
    void OnGameEnd();
    // Score from the car's distance; every frame of a run.
    void UpdateScore();
    // The car's crown-collected listener.
    void OnCollectCoin();
    void UpgradeProgressLevel();
    void UpgradeCoinMultiplier(bool free);
    void UpgradeScoreMultiplier(bool free);
    bool IsLevelUnlocked(int levelIndex) const { return _currentProgressionLevel >= levelIndex; }
    void RecordHistoryScore();
    void ResetPlayerSavedData();
    void Save();
    // The end-of-run progress fill, about one second whatever the amount.
    engine::Routine FillInProgress();
    bool Filling() const { return fill_.IsValid(); }

    // Developer operations of the settings screen, on Instance().
    static void UpgradeCoin();
    static void UpgradeScore();
    static void AddOneThousandCoins();
    static void JumpProgressionLevel();

    // Screens; null for a screen that does not exist (yet).
    void SetScreens(IScoreHud* hud, IScoreResults* results, IScoreMainMenu* mainMenu) {
        hud_ = hud;
        results_ = results;
        mainMenu_ = mainMenu;
    }

    // Properties.
    const ScoreProgressionSystemConfig& GetScoreProgressionSystemConfig() const;
    int CurrentCoin() const { return _currentCoin; }
    int CurrentTotalCoin() const { return _currentCoin; }
    void SetCurrentTotalCoin(int coins) { _currentCoin = coins; }
    int CurrentScoreMultiplierLevel() const { return _currentScoreMultiplierLevel; }
    int CurrentCoinMultiplierLevel() const { return _currentCoinMultiplierLevel; }
    int CurrentProgressionLevel() const { return _currentProgressionLevel; }
    void SetCurrentProgressionLevel(int level) { _currentProgressionLevel = level; }
    int HistoryProgressionLevel() const { return _historyProgressionLevel; }
    int HistoryHighestScore() const { return _historyHighestScore; }
    int HighestScore() const { return _highestScore; }
    int CurrentScore() const { return _currentScore; }
    int CurrentRoundCoin() const { return _currentRoundCoin; }
    int CurrentRoundScore() const { return _currentRoundScore; }
    int CurrentRoundTotalCoin() const { return _currentRoundTotalCoin; }
    int ScoreThisRound() const { return _scoreThisRound; }
    float TotalScoreEarned() const { return _totalScoreEarned; }
    float DistanceToTarget() const { return _distanceToTarget; }
    float DistanceToHighScore() const { return _distanceToHighScore; }
    float CurrentScoreMultiplier() const;
    float NextScoreMultiplier() const;
    int CurrentCoinMultiplier() const;
    int NextCoinMultiplier() const;
    int CoinUpgradePrice() const;
    int ScoreUpgradePrice() const;
    int TotalScoreNeeded() const;
    bool CanUpgradeCoinMultiplier() const;
    bool CanUpgradeScoreMultiplier() const;
    bool LevelBeat() const { return _levelBeat; }
    int RacesPlayed() const { return _racedPlayed; }
    int TotalEarnedCoin() const { return _totalEarnedCoin; }
    int TotalAccumScore() const { return _totalAccumScore; }
    const engine::AnalyticsParameters& PlayedRaceParameters() const {
        return _playedRaceParameters;
    }
    // Number of cars the player owns, for the run's analytics event; one until cars can be won.
    int totalCarsUnlocked = 1;

    // Counts of this session, for the run report.
    int LevelsBeaten() const { return levelsBeaten_; }
    int Purchases() const { return purchases_; }
    int Saves() const { return saves_; }
    int SavesFailed() const { return savesFailed_; }

    // Run measurements.
    bool RunActive() const { return run_active_; }
    std::int64_t RunsStarted() const { return runs_started_; }
    std::int64_t RunsEnded() const { return runs_ended_; }
    double TotalDistance() const { return total_distance_; }
    double RunDistance() const { return run_distance_; }
    double MaxSpeed() const { return max_speed_; }
    // Distance over driving time, across all runs.
    double AverageSpeed() const { return driving_time_ > 0 ? total_distance_ / driving_time_ : 0; }

    // Authored.
    engine::AssetRef<ScoreProgressionSystemConfig> _scoreProgessionSystemConfig;
    engine::Handle<Car> _car;
    float _baseScoreMultiplier = 1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Reflect(engine::TypeBuilder<ScoreProgressionSystem>& t);

private:
    void Load();
    // Takes the authored config if it passes its check, else the fallback (logged).
    void ChooseConfig();
    Car* FindCar();
    void FinishFill();
    void FillPlayedRaceParameters();
    void RefreshResultsAndHud();

    static inline engine::InstanceSlot<ScoreProgressionSystem> instance_;

    const ScoreProgressionSystemConfig* config_ = nullptr;
    IScoreHud* hud_ = nullptr;
    IScoreResults* results_ = nullptr;
    IScoreMainMenu* mainMenu_ = nullptr;

    int _currentCoin = 0;
    int _totalEarnedCoin = 0;
    int _totalAccumScore = 0;
    int _currentScoreMultiplierLevel = 0;
    int _currentCoinMultiplierLevel = 0;
    int _currentProgressionLevel = 0;
    int _historyProgressionLevel = 0;
    int _highestScore = 0;
    int _historyHighestScore = 0;
    int _currentScore = 0;
    int _currentRoundCoin = 0;
    int _currentRoundScore = 0;
    int _currentRoundTotalCoin = 0;
    float _distanceToTarget = 0;
    float _distanceToHighScore = 0;
    int _scoreThisRound = 0;
    int _racedPlayed = 0;
    bool _levelBeat = false;
    engine::AnalyticsParameters _playedRaceParameters;
    double _timeStart = 0;
    float _distanceBeforeLevelComplete = 0;
    float _totalScoreEarned = 0;

    engine::RoutineHandle fill_;
    engine::Handle<Car> coinCar_;  // the car whose crown event we listen to
    engine::Event::ListenerId coinListener_ = 0;

    int levelsBeaten_ = 0;
    int purchases_ = 0;
    int saves_ = 0;
    int savesFailed_ = 0;

    bool run_active_ = false;
    std::int64_t runs_started_ = 0;
    std::int64_t runs_ended_ = 0;
    double run_distance_ = 0;
    double total_distance_ = 0;
    double driving_time_ = 0;
    double max_speed_ = 0;
};
