#pragma once

// Finds UI objects by the path of their names from a layout's root canvas
// ("MainMenu/SafeArea/Menu/Buttons/StartButton") and tells whether a finger could tap one now:
// shown, enabled, and the top-most thing under its centre.

#include <string>
#include <string_view>

#include "platform/math/types.h"

namespace engine {
class GameObject;
}

// The object at `path` below a root canvas named by its first part; null if there is none
// (inactive objects are found too).
engine::GameObject* FindUiPath(std::string_view path);

struct TapTarget {
    engine::GameObject* object = nullptr;
    engine::Vec2 screen{0.0f, 0.0f};  // the centre, in screen pixels from the bottom-left
    std::string whyNot;               // empty when a tap would reach it
};

// Whether a tap at the object's centre would reach it now: it exists, is shown, its selectable
// (if it has one) is interactable, its centre is on the screen and nothing else takes the hit.
TapTarget CheckTappable(std::string_view path);
