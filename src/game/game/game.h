#pragma once

#include "game/game/drift_ui_binding.h"
#include "game/game/scene_loader.h"
#include "game/progression/car_progression_system.h"
#include "game/progression/score_progression_system.h"
#include "game/vehicle/car.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

// The spine of the game: loads the first level at start, starts a run, and ends it when the car
// dies. Level loads go through the scene loader, which reports back here.
class Game : public engine::Component, public LevelLoadHost {
public:
    static constexpr const char* First_Time_Playing = "First_Time_Playing";
    static constexpr const char* Current_Level = "Current_Level";
    static constexpr const char* Highest_Level_Visited = "Highest_Level_Visited";

    static Game* Instance() { return instance_.Get(); }

    void PlayGame();
    void GameEnded();
    void OnSceneLoaded();

    ScoreProgressionSystem* GetScoreProgressionSystem() const {
        return _scoreProgressionSystem.Get();
    }
    // The game's car progression (authored on the main scene), or null.
    CarProgressionSystem* GetCarProgressionSystem() const { return _carProgressionSystem.Get(); }
    DriftUIBinding* GetDriftUIBinding() const { return _driftUIBinding.Get(); }
    SceneLoader* GetSceneLoader() const { return _sceneLoader.Get(); }
    Car* GetCar() const { return _car.Get(); }
    int CurrentLevelID() const { return _currentLevelID; }

    int HighestLevelVisited() const override { return _highestLevelVisited; }
    void SetHighestLevelVisited(int level) override;
    void SetCurrentLevelID(int level) override { _currentLevelID = level; }
    void ShowLoadingScreen() override;

    void Awake() override;
    void Start() override;

    engine::Handle<ScoreProgressionSystem> _scoreProgressionSystem;
    engine::Handle<DriftUIBinding> _driftUIBinding;
    engine::Handle<Car> _car;
    engine::Handle<SceneLoader> _sceneLoader;
    engine::Handle<CarProgressionSystem> _carProgressionSystem;

    static void Reflect(engine::TypeBuilder<Game>& t);

private:
    static inline engine::InstanceSlot<Game> instance_;
    int _currentLevelID = 0;
    int _highestLevelVisited = 0;
};
