#pragma once

#include <memory>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/serialize/asset_ref.h"

namespace anim_test {

// A clip of straight-line curves, from `from` at 0 to `to` at `seconds`.
struct ClipMaker {
    std::shared_ptr<engine::AnimationClip> clip = std::make_shared<engine::AnimationClip>();

    ClipMaker& Line(const std::string& path, engine::ClipProperty p, float from, float to,
                    float seconds) {
        engine::ClipCurve c;
        c.path = path;
        c.property = p;
        c.curve = engine::AnimationCurve::Linear(0, from, seconds, to);
        clip->curves.push_back(c);
        return *this;
    }
    engine::AssetRef<engine::AnimationClip> Ref(const std::string& name = "clip") {
        clip->name = name;
        // Names as long as real ones ("tuning/ui/menu_heading_in"), past any short-string room.
        return engine::AssetRef<engine::AnimationClip>(clip, "tuning/ui/menu_" + name + "_clip");
    }
};

}  // namespace anim_test
