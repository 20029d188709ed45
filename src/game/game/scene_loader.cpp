#include "game/game/scene_loader.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

void SceneLoader::Reflect(engine::TypeBuilder<SceneLoader>& t) {
    t.Name("SceneLoader").Base<engine::Component>();
    t.Field("_levelConfig", &SceneLoader::_levelConfig);
}

void SceneLoader::LoadScene(int index) {
    const LevelConfig* config = _levelConfig.Get();
    if (!config || config->MaxLevels() == 0) {
        // Nothing could ever be played: say so once and end the run instead of idling forever.
        if (!reported_no_levels_) {
            reported_no_levels_ = true;
            const std::string file =
                _levelConfig.Name().empty() ? "the level list" : _levelConfig.Name();
            engine::Log::Error("{0}: {1}, so no level can start", file,
                               config ? "the level list has no levels" : "no level list loaded");
            engine::Engine::Current().Quit(1);
        }
        return;
    }
    // Requests are not queued: one while loading, or for a level that does not exist, is dropped.
    if (_loadingNewScene || !config || index < 0 || index >= config->MaxLevels())
        return;
    if (host_) {
        host_->SetCurrentLevelID(index);
        if (index > host_->HighestLevelVisited())
            host_->SetHighestLevelVisited(index);
    }
    engine::SaveStore().SetInt("currentLevel", index);
    // A level load is a save point: the level reached survives a crash in the level.
    engine::SaveStore().Flush();
    StartRoutine(
        LoadRoutine(config->LevelDefinitions()[static_cast<std::size_t>(index)].sceneName));
}

void SceneLoader::LoadDefault(int /*scene*/) {
    LoadScene(0);
}

void SceneLoader::Reset() {
    engine::Engine::Current().LoadScene(0);
}

engine::Routine SceneLoader::LoadRoutine(std::string scene_name) {
    engine::Engine& world = engine::Engine::Current();
    _loadingNewScene = true;
    if (!_currentScene.empty()) {
        if (host_)
            host_->ShowLoadingScreen();
        if (auto unload = world.UnloadSceneAsync(_currentScene))
            co_await unload;
    }
    _currentScene = scene_name;
    if (auto load = world.LoadSceneAsync(scene_name))
        co_await load;
    world.SetActiveScene(world.GetSceneAt(1));
    co_await engine::waits::kEndOfFrame;
    if (onSceneLoaded)
        onSceneLoaded();
    _loadingNewScene = false;
}
