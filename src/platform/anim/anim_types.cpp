#include "platform/anim/anim_types.h"

#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_player.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/field_limits.h"

namespace engine {

void RegisterAnimTypes() {
    RegisterTypes<ClipProperty, ClipCurve, AnimationClip>();
    // A player binds every curve of a clip when it starts; keep that work bounded.
    SetFieldLimit(TypeOf<AnimationClip>(), "curves", {0, 64});
    RegisterComponent<ClipPlayer>();
}

}  // namespace engine
