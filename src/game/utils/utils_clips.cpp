// Clips driven by the tween service or frozen at a point of their length.
#include <memory>

#include "game/utils/utils.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"

namespace com::kestrune::utils {

namespace {

// Returns a pointer to the player's own reference, so it is good only while the player and its
// clip list stay unchanged. The default clip is tried first and wins over a list entry of the same
// name; null means no match.
const engine::AssetRef<engine::AnimationClip>* FindClip(const engine::ClipPlayer& player,
                                                        std::string_view name) {
    if (player.clip && player.clip->name == name)
        return &player.clip;
    for (const auto& c : player.clips) {
        // Empty entries in the list are skipped before the name is read.
        if (c && c->name == name)
            return &c;
    }
    return nullptr;
}

}  // namespace

engine::Tween Utils::PlayUsingTween(engine::ClipPlayer& animation, std::string_view clipName) {
    const engine::AssetRef<engine::AnimationClip>* clip = FindClip(animation, clipName);
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!clip || !tweens) {
        engine::Log::Warning("PlayUsingTween: {0}", clip ? "no tween service is running"
                                                         : "the player has no clip of that name");
        return {};
    }
    // Frozen at its start; the tween then moves it to its end, sampling every step.
    animation.Play(*clip);
    animation.Stop();
    const float length = (*clip)->Duration();
    // The getter and setter outlive this call and must see the same progress value, so they share
    // it on the heap.
    auto time = std::make_shared<float>(0.0f);
    // The tween can outlast the player. Once the handle yields null, steps still advance the time
    // but sample nothing.
    engine::Handle<engine::ClipPlayer> player(&animation);
    return tweens
        ->To([time] { return *time; },
             [time, player, length](float t) {
                 *time = t;
                 // Progress runs from 0 to 1 over the clip's own length, so a 2 second clip at t =
                 // 0.25 is sampled at 0.5 seconds.
                 if (engine::ClipPlayer* p = player.Get())
                     p->Sample(t * length);
             },
             1.0f, length)
        .SetEase(engine::Ease::Linear);
}

void Utils::PauseAtNormalisedTime(engine::ClipPlayer& animation,
                                  const engine::AssetRef<engine::AnimationClip>& clip, float t) {
    if (!clip)
        return;
    animation.Play(clip);
    animation.Stop();
    // Here t is a fraction of the clip: 0.5 of a 3 second clip samples at 1.5. It is passed on
    // without clamping.
    animation.Sample(t * clip->Duration());
}

}  // namespace com::kestrune::utils
