#pragma once

// ClipPlayer plays animation clips on its object and the objects below it: each curve of the
// clip drives one number of the object its path names, once per frame, on unscaled time unless
// told otherwise. Playing allocates nothing once the player has bound a clip of that many curves.
//
//   player.Play(menu_in);          // from its start; Stop() leaves everything where it is
//   if (!player.IsPlaying()) ...
//
// Targets are found when a clip starts; a curve whose object or component is missing is
// reported then and skipped. Objects destroyed while a clip plays are skipped from then on.

#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/asset_ref.h"
#include "platform/serialize/authored_event.h"

namespace engine {

class ClipPlayer : public Component {
public:
    ClipPlayer();
    ClipPlayer(const ClipPlayer& other);

    // Authored.
    AssetRef<AnimationClip> clip;                // played by Play() and on enable
    std::vector<AssetRef<AnimationClip>> clips;  // further clips, for Play(name)
    bool playAutomatically = true;               // play `clip` whenever the player is enabled
    bool ignoreTimeScale = true;                 // unscaled time: runs while the game is paused
    float speed = 1;                             // negative: from the end back to the start
    AuthoredEvent<> onFinished;                  // a clip that does not loop reached its end

    // Plays `clip` from its start; false (nothing changes) without one.
    bool Play();
    // Makes c the current clip and plays it from its start.
    bool Play(const AssetRef<AnimationClip>& c);
    // The clip of that name among `clip` and `clips`; false (with a warning) when none has it.
    bool Play(std::string_view name);
    // Stops where it is.
    void Stop();
    // Applies the current clip at `seconds` without playing.
    void Sample(float seconds);

    bool IsPlaying() const { return playing_; }
    float Time() const { return time_; }
    const AnimationClip* CurrentClip() const { return current_.Get(); }

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<ClipPlayer>& t);

private:
    struct Channel {
        const AnimationCurve* curve = nullptr;
        ClipProperty property = ClipProperty::LocalPositionX;
        HandleBase target;  // the object, or the component the property needs
        int euler = -1;     // Euler channels: index into eulers_
    };
    struct EulerTarget {
        HandleBase object;
        Vec3 degrees{0.0f};
    };

    void Bind();
    void Apply(float seconds);

    AssetRef<AnimationClip> current_;
    std::vector<Channel> channels_;
    std::vector<EulerTarget> eulers_;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace engine
