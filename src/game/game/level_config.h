#pragma once

#include <string>
#include <vector>

#include "platform/reflect/reflect.h"

// The levels of the game, in order: the index of a definition is the level index used
// everywhere (the player sees index + 1).
class LevelConfig {
public:
    struct LevelDefinition {
        std::string levelName;  // shown to the player
        std::string sceneName;  // the level scene to load

        static void Reflect(engine::TypeBuilder<LevelDefinition>& t) {
            t.Name("LevelDefinition");
            t.Field("levelName", &LevelDefinition::levelName);
            t.Field("sceneName", &LevelDefinition::sceneName);
        }
    };

    const std::vector<LevelDefinition>& LevelDefinitions() const { return _levelDefinitions; }
    int MaxLevels() const { return static_cast<int>(_levelDefinitions.size()); }

    std::vector<LevelDefinition> _levelDefinitions;

    static void Reflect(engine::TypeBuilder<LevelConfig>& t) {
        t.Name("LevelConfig").Field("_levelDefinitions", &LevelConfig::_levelDefinitions);
    }
};
