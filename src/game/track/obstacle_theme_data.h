#pragma once

#include <vector>

#include "game/game/theme.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"

// The display templates of one level theme.
class ObstacleList {
public:
    std::vector<engine::Handle<engine::GameObject>> list;

    static void Reflect(engine::TypeBuilder<ObstacleList>& t) {
        t.Name("ObstacleList");
        t.Field("list", &ObstacleList::list);
    }
};

// The display templates of a kind of placed object, one list per level theme.
class ObstacleThemeData {
public:
    std::vector<ObstacleList> obstacleThemes;
    bool hasRandomRotation = false;

    // The list of the loaded level's theme; theme 0's when there are fewer lists; null when
    // there are none.
    const std::vector<engine::Handle<engine::GameObject>>* CurrentObstacleTheme() const;
    // The same for a given theme.
    const std::vector<engine::Handle<engine::GameObject>>* ObstacleTheme(Theme theme) const;

    // The level last asked, so looks do not search the scene each time.
    struct LevelCache {
        engine::Handle<engine::Component> handle;
    };
    mutable LevelCache level_;

    static void Reflect(engine::TypeBuilder<ObstacleThemeData>& t) {
        t.Name("ObstacleThemeData");
        t.Field("obstacleThemes", &ObstacleThemeData::obstacleThemes);
        t.Field("hasRandomRotation", &ObstacleThemeData::hasRandomRotation);
    }
};
