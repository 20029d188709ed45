#pragma once

#include "platform/reflect/reflect.h"

// A level's visual theme; obstacle sets follow it too.
enum class Theme { Rock = 0, Desert = 1 };

inline void Reflect(engine::TypeBuilder<Theme>& t) {
    t.Name("Theme").Value("Rock", Theme::Rock).Value("Desert", Theme::Desert);
}
