#pragma once

// UIAnimationBinding: plays clips on a ClipPlayer. AnimationIndex i plays _clips[i] from its
// start (screens author 0 as the way in and 1 as the way out); Animation plays the clip of that
// name. The player is the first one in its subtree unless authored; its automatic play is
// switched off, since the screen decides when each clip plays.

#include <string>
#include <vector>

#include "game/ui/ui_base_binding.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_player.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/asset_ref.h"

namespace com::kestrune::ui {

class UIAnimationBinding : public UIBaseBinding {
public:
    engine::Handle<engine::ClipPlayer> _animation;
    std::vector<engine::AssetRef<engine::AnimationClip>> _clips;

    // The clip of that name among _clips, else among the player's own clips.
    void SetAnimation(const std::string& name);
    // Outside _clips: "Animation index is out of bounds"; an empty entry: "clip at index i is
    // null". Both are errors and change nothing.
    void SetAnimationIndex(int i);

    void Setup() override;

    static void Reflect(engine::TypeBuilder<UIAnimationBinding>& t);
};

}  // namespace com::kestrune::ui
