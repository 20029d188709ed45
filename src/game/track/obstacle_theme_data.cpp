/*
 * Chooses the list of display templates that fits the theme of the level in the scene. Without a
 * level source the theme is Rock.
 */
#include "game/track/obstacle_theme_data.h"

#include "game/track/level_theme.h"
#include "platform/core/engine.h"

Theme CurrentLevelTheme() {
    const LevelThemeSource* level = engine::FindObjectOfType<LevelThemeSource>();
    return level ? level->LevelTheme() : Theme::Rock;
}

// Searches the scene only when the handle no longer yields a level source. A failed search stores
// null, so the next call searches again.
Theme CurrentLevelTheme(engine::Handle<engine::Component>& cache) {
    auto* level = dynamic_cast<LevelThemeSource*>(cache.Get());
    if (!level) {
        level = engine::FindObjectOfType<LevelThemeSource>();
        cache = dynamic_cast<engine::Component*>(level);
    }
    return level ? level->LevelTheme() : Theme::Rock;
}

const std::vector<engine::Handle<engine::GameObject>>* ObstacleThemeData::ObstacleTheme(
    Theme theme) const {
    if (obstacleThemes.empty())
        return nullptr;
    // With two lists, theme value 1 picks the second and value 2 gets the first.
    const auto index = static_cast<std::size_t>(theme);
    // A theme beyond the lists falls back to the first theme's.
    return index < obstacleThemes.size() ? &obstacleThemes[index].list : &obstacleThemes[0].list;
}

const std::vector<engine::Handle<engine::GameObject>>* ObstacleThemeData::CurrentObstacleTheme()
    const {
    return ObstacleTheme(CurrentLevelTheme(level_.handle));
}
