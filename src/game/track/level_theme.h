#pragma once

#include "game/game/theme.h"

// The loaded level's theme as the track objects see it. The level component implements it, so
// track code need not depend on the game flow.
class LevelThemeSource {
public:
    virtual ~LevelThemeSource() = default;
    virtual Theme LevelTheme() const = 0;
};

// The theme of the loaded level (found by type), Rock when no level is loaded.
Theme CurrentLevelTheme();
