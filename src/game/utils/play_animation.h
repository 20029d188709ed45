#pragma once

// Plays a clip on its object's clip player: bound to buttons and authored events
// ("PlayAnim" with a clip), it has no callers in code.

#include "platform/anim/clip_player.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/asset_ref.h"

namespace com::kestrune::utils {

class PlayAnimation : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PlayAnimation>& t);

    // Makes `clip` the player's default clip and plays it; nothing without a clip.
    void PlayAnim(const engine::AssetRef<engine::AnimationClip>& clip);

    // An unset player is the one on the same object.
    void Awake() override;

    engine::Handle<engine::ClipPlayer> _animation;
};

}  // namespace com::kestrune::utils
