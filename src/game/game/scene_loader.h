#pragma once

#include <string>

#include "game/game/level_config.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/serialize/asset_ref.h"

// What the scene loader needs of the rest of the game while a level changes: the level index it
// records, and the loading screen. The game controller and the menu provide them.
class LevelLoadHost {
public:
    virtual ~LevelLoadHost() = default;
    virtual int HighestLevelVisited() const = 0;
    virtual void SetHighestLevelVisited(int level) = 0;
    virtual void SetCurrentLevelID(int level) = 0;
    virtual void ShowLoadingScreen() = 0;
};

// Loads one level scene at a time next to the main scene: the old level goes first (behind the
// loading screen), then the new one is loaded, made active, and announced.
class SceneLoader : public engine::Component {
public:
    const LevelConfig* GetLevelConfig() const { return _levelConfig.Get(); }

    void LoadScene(int index);
    // Loads level 0; the argument is not used (it may be bound to a UI control).
    void LoadDefault(int scene);
    // Reloads the main scene in single mode, which recreates everything.
    void Reset();

    bool LoadingNewScene() const { return _loadingNewScene; }
    const std::string& CurrentScene() const { return _currentScene; }

    void SetHost(LevelLoadHost* host) { host_ = host; }

    engine::AssetRef<LevelConfig> _levelConfig;
    // Called once a level scene is loaded and active.
    engine::Callback onSceneLoaded;

    static void Reflect(engine::TypeBuilder<SceneLoader>& t);

private:
    engine::Routine LoadRoutine(std::string scene_name);

    std::string _currentScene;
    bool _loadingNewScene = false;
    bool reported_no_levels_ = false;
    LevelLoadHost* host_ = nullptr;
};
