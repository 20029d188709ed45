/*
 * Moves a two-panel menu in answer to its buttons. Level and car selection slide the root panel
 * sideways with a tween, while opening and leaving the settings run a routine that fades one panel
 * out, swaps which is active and fades the other in. Panels are reached through handles looked up
 * at each use, and a missing panel or component just skips its step.
 */
#include "game/screens/ui_main_binding.h"

#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"

namespace com::kestrune::ui {

namespace {

// Lets callers pass a handle's result straight in: a null object and an object without a canvas
// group both give null.
engine::CanvasGroup* GroupOf(engine::GameObject* object) {
    return object ? object->GetComponent<engine::CanvasGroup>() : nullptr;
}

}  // namespace

void UIMainBinding::Reflect(engine::TypeBuilder<UIMainBinding>& t) {
    t.Name("UIMainBinding").Namespace("com.kestrune.ui").Base<UIBinding>();
    t.Field("root", &UIMainBinding::root);
    t.Field("settings", &UIMainBinding::settings);
    t.Field("_Score", &UIMainBinding::_Score);
    t.Method("UpdateScore", &UIMainBinding::UpdateScore);
    t.Method("LevelSelectButtonPressed", &UIMainBinding::LevelSelectButtonPressed);
    t.Method("CarSelectButtonPressed", &UIMainBinding::CarSelectButtonPressed);
    t.Method("MenuButtonPressed", &UIMainBinding::MenuButtonPressed);
    t.Method("PlayButtonPressed", &UIMainBinding::PlayButtonPressed);
    t.Method("SettingsButtonPressed", &UIMainBinding::SettingsButtonPressed);
    t.Method("MenuButtonPressedFromSettings", &UIMainBinding::MenuButtonPressedFromSettings);
}

void UIMainBinding::SlideRootTo(float x) {
    engine::GameObject* panel = root.Get();
    auto* rect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    if (rect)
        engine::AnchorPosXTo(*rect, x, 0.5f).SetEase(engine::Ease::InOutExpo);
}

void UIMainBinding::LevelSelectButtonPressed() {
    // The menu rests at x = 0; level selection moves it to -1000 and car selection to 1000, so
    // MenuButtonPressed brings it back from either side.
    SlideRootTo(-1000.0f);
    engine::Log::Info("going to level selection");
}

void UIMainBinding::CarSelectButtonPressed() {
    SlideRootTo(1000.0f);
    engine::Log::Info("going to car selection");
}

void UIMainBinding::MenuButtonPressed() {
    engine::Log::Info("menu pressed");
    SlideRootTo(0.0f);
}

void UIMainBinding::PlayButtonPressed() {
    engine::Log::Info("playing");
}

void UIMainBinding::SettingsButtonPressed() {
    StartRoutine(SettingsFade());
}

void UIMainBinding::MenuButtonPressedFromSettings() {
    engine::Log::Info("menu pressed");
    StartRoutine(MenuFade());
}

engine::Routine UIMainBinding::SettingsFade() {
    // The settings panel is made transparent before it is activated, or it would appear at its old
    // alpha before fading in.
    if (engine::CanvasGroup* s = GroupOf(settings.Get()))
        s->SetAlpha(0.0f);
    if (engine::CanvasGroup* r = GroupOf(root.Get()))
        engine::FadeTo(*r, 0.0f, 1.0f);
    // FadeTo is not awaited, so this wait has to match its one-second duration; a shorter one
    // would switch the root off in mid-fade. The whole change takes about two seconds. The handles
    // are looked up again afterwards because a panel may have gone in the meantime.
    co_await engine::waits::kOneSecond;
    if (engine::GameObject* r = root.Get())
        r->SetActive(false);
    if (engine::GameObject* s = settings.Get())
        s->SetActive(true);
    if (engine::CanvasGroup* s = GroupOf(settings.Get()))
        engine::FadeTo(*s, 1.0f, 1.0f);
}

engine::Routine UIMainBinding::MenuFade() {
    // SettingsFade in reverse: the root is still inactive here, so clearing its alpha now lets it
    // fade in from nothing once it is switched on.
    if (engine::CanvasGroup* r = GroupOf(root.Get()))
        r->SetAlpha(0.0f);
    if (engine::CanvasGroup* s = GroupOf(settings.Get()))
        engine::FadeTo(*s, 0.0f, 1.0f);
    co_await engine::waits::kOneSecond;
    if (engine::GameObject* r = root.Get())
        r->SetActive(true);
    if (engine::GameObject* s = settings.Get())
        s->SetActive(false);
    if (engine::CanvasGroup* r = GroupOf(root.Get()))
        engine::FadeTo(*r, 1.0f, 1.0f);
}

}  // namespace com::kestrune::ui
