#pragma once

// An earlier two-panel menu: a root panel that slides sideways to level or car selection and
// back, and a settings panel that cross-fades with it. Kept for its tests; the game's menu is
// MainMenu. Its handlers are called only by UI controls.

#include "game/ui/context_property.h"
#include "game/ui/ui_binding.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

class UIMainBinding : public UIBinding {
public:
    UIMainBinding() = default;
    UIMainBinding(const UIMainBinding& other)
        : UIBinding(other), root(other.root), settings(other.settings) {}

    // Authored: the menu panel and the settings panel, each with a canvas group.
    engine::Handle<engine::GameObject> root;
    engine::Handle<engine::GameObject> settings;

    ContextSetter<int> _Score;

    void UpdateScore(int score) { _Score.Value(score); }
    void LevelSelectButtonPressed();
    void CarSelectButtonPressed();
    void MenuButtonPressed();
    void PlayButtonPressed();
    void SettingsButtonPressed();
    void MenuButtonPressedFromSettings();

    engine::Routine SettingsFade();
    engine::Routine MenuFade();

    static void Reflect(engine::TypeBuilder<UIMainBinding>& t);

private:
    void SlideRootTo(float x);
};

}  // namespace com::kestrune::ui
