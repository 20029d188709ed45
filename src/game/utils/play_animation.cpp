/*
 * Binds a playback request to a clip player: Awake settles which player is used when none was set,
 * and PlayAnim gives that player the clip and starts it. The player is looked up through the
 * handle on each request.
 */
#include "game/utils/play_animation.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace com::kestrune::utils {

void PlayAnimation::Reflect(engine::TypeBuilder<PlayAnimation>& t) {
    t.Name("PlayAnimation").Namespace("com.kestrune.utils").Base<engine::Component>();
    t.Field("_animation", &PlayAnimation::_animation);
    t.Method("PlayAnim", &PlayAnimation::PlayAnim);
}

void PlayAnimation::Awake() {
    if (!_animation)
        _animation = gameObject().GetComponent<engine::ClipPlayer>();
}

void PlayAnimation::PlayAnim(const engine::AssetRef<engine::AnimationClip>& clip) {
    if (!clip)
        return;
    engine::ClipPlayer* player = _animation.Get();
    if (!player) {
        engine::Log::Warning("PlayAnimation on {0} has no clip player to play on",
                             gameObject().name());
        return;
    }
    // Play takes no clip here, so the clip has to be in place first.
    player->clip = clip;
    player->Play();
}

}  // namespace com::kestrune::utils
