/*
 * Describes clip properties, curves and clips to the reflection system and works out how long a
 * clip runs. ClipPlayer relies on that duration to wrap a loop, to end a clip and to find the
 * starting point of backward play.
 */
#include "platform/anim/animation_clip.h"

#include "platform/serialize/field_limits.h"

namespace engine {

void Reflect(TypeBuilder<ClipProperty>& t) {
    t.Name("ClipProperty").Namespace("engine");
    // A new enumerator needs an entry here, and also a case in KindOf and Apply of
    // clip_player.cpp.
    t.Value("LocalPositionX", ClipProperty::LocalPositionX)
        .Value("LocalPositionY", ClipProperty::LocalPositionY)
        .Value("LocalPositionZ", ClipProperty::LocalPositionZ)
        .Value("LocalScaleX", ClipProperty::LocalScaleX)
        .Value("LocalScaleY", ClipProperty::LocalScaleY)
        .Value("LocalScaleZ", ClipProperty::LocalScaleZ)
        .Value("LocalEulerX", ClipProperty::LocalEulerX)
        .Value("LocalEulerY", ClipProperty::LocalEulerY)
        .Value("LocalEulerZ", ClipProperty::LocalEulerZ)
        .Value("AnchoredPositionX", ClipProperty::AnchoredPositionX)
        .Value("AnchoredPositionY", ClipProperty::AnchoredPositionY)
        .Value("SizeDeltaX", ClipProperty::SizeDeltaX)
        .Value("SizeDeltaY", ClipProperty::SizeDeltaY)
        .Value("Alpha", ClipProperty::Alpha)
        .Value("ColorR", ClipProperty::ColorR)
        .Value("ColorG", ClipProperty::ColorG)
        .Value("ColorB", ClipProperty::ColorB)
        .Value("ColorA", ClipProperty::ColorA)
        .Value("FillAmount", ClipProperty::FillAmount);
}

void ClipCurve::Reflect(TypeBuilder<ClipCurve>& t) {
    t.Name("ClipCurve").Namespace("engine");
    t.Field("path", &ClipCurve::path);
    t.Field("property", &ClipCurve::property);
    t.Field("curve", &ClipCurve::curve);
}

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    t.Name("AnimationClip").Namespace("engine");
    t.Field("name", &AnimationClip::name);
    t.Field("length", &AnimationClip::length);
    t.Field("loop", &AnimationClip::loop);
    t.Field("curves", &AnimationClip::curves);
}

// A positive length wins even over later keys. The result is worked out on each call, so edits to
// the curves count at once.
float AnimationClip::Duration() const {
    if (length > 0)
        return length;
    float end = 0;
    for (const ClipCurve& c : curves) {
        // Takes the last key in the list as the latest, which relies on keys being in time order.
        // Curves ending at 0.5 and 1.2 give 1.2; with no keys at all the result stays 0.
        if (!c.curve.Keys().empty() && c.curve.Keys().back().time > end)
            end = c.curve.Keys().back().time;
    }
    return end;
}

}  // namespace engine
