#pragma once

#include "game/game/theme.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

// The loaded level's theme as the track objects see it. The level component implements it, so
// track code need not depend on the game flow.
class LevelThemeSource {
public:
    virtual ~LevelThemeSource() = default;
    virtual Theme LevelTheme() const = 0;
};

// The theme of the loaded level (found by type), Rock when no level is loaded.
Theme CurrentLevelTheme();
// The same, remembering the level in `cache` so that later calls skip the search until that
// level is gone.
Theme CurrentLevelTheme(engine::Handle<engine::Component>& cache);
