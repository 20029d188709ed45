/*
 * Turns a bound value into clip playback. The two registered properties are write-only, one taking
 * a string and one an int, so the type of the holder's value decides between lookup by name and by
 * index. Setup resolves the player both setters use, and they play nothing while that handle is
 * empty.
 */
#include "game/ui/ui_animation_binding.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

void UIAnimationBinding::Reflect(engine::TypeBuilder<UIAnimationBinding>& t) {
    t.Name("UIAnimationBinding").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_animation", &UIAnimationBinding::_animation);
    t.Field("_clips", &UIAnimationBinding::_clips);
    t.WriteOnlyProperty("Animation", &UIAnimationBinding::SetAnimation)
        .Marker<UIBindablePropertyAttribute>();
    t.WriteOnlyProperty("AnimationIndex", &UIAnimationBinding::SetAnimationIndex)
        .Marker<UIBindablePropertyAttribute>();
}

void UIAnimationBinding::Setup() {
    if (!_animation.Get())
        _animation = CachedGO().GetComponentInChildren<engine::ClipPlayer>(true);
    if (engine::ClipPlayer* player = _animation.Get()) {
        player->playAutomatically = false;
    } else {
        engine::Log::Warning("UIAnimationBinding on '{0}' finds no ClipPlayer: it plays nothing",
                             CachedGO().name());
    }
}

void UIAnimationBinding::SetAnimation(const std::string& name) {
    engine::ClipPlayer* player = _animation.Get();
    if (!player)
        return;
    // The first match wins when names repeat, and an empty entry is skipped before its name is
    // read.
    for (const engine::AssetRef<engine::AnimationClip>& clip : _clips) {
        if (clip && clip->name == name) {
            player->Play(clip);
            return;
        }
    }
    player->Play(std::string_view(name));
}

void UIAnimationBinding::SetAnimationIndex(int i) {
    // With three clips, 0 to 2 pass while -1 and 3 are refused.
    if (i < 0 || static_cast<std::size_t>(i) >= _clips.size()) {
        engine::Log::Error("Animation index is out of bounds");
        return;
    }
    const engine::AssetRef<engine::AnimationClip>& clip = _clips[static_cast<std::size_t>(i)];
    if (!clip) {
        engine::Log::Error("clip at index {0} is null", i);
        return;
    }
    // The player is checked last, so a bad index is logged even without one.
    if (engine::ClipPlayer* player = _animation.Get())
        player->Play(clip);
}

}  // namespace com::kestrune::ui
