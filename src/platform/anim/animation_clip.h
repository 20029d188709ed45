#pragma once

// An animation clip: keyed curves over time, each driving one number of an object below the
// player (a position or scale axis, an Euler angle, a canvas group's alpha, a colour channel, an
// image's fill). Clips are tuning assets ("tuning/ui/menu_in"), shared by every player.

#include <string>
#include <vector>

#include "platform/math/curve.h"
#include "platform/reflect/reflect.h"

namespace engine {

// The number a curve drives. Transform channels work on any object; the others need the named
// component on the target object (a missing one is reported when the clip starts).
enum class ClipProperty : std::uint8_t {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalEulerX,  // degrees, rotation.h's convention
    LocalEulerY,
    LocalEulerZ,
    AnchoredPositionX,  // RectTransform
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    Alpha,   // CanvasGroup
    ColorR,  // Graphic (image, text...)
    ColorG,
    ColorB,
    ColorA,
    FillAmount,  // Image
};
void Reflect(TypeBuilder<ClipProperty>& t);

struct ClipCurve {
    // Slash-separated names from the player's object ("Panel/Title"); empty: the object itself.
    std::string path;
    ClipProperty property = ClipProperty::LocalPositionX;
    AnimationCurve curve;

    static void Reflect(TypeBuilder<ClipCurve>& t);
};

class AnimationClip {
public:
    // What players and bindings call the clip by.
    std::string name;
    // Seconds; 0 or less: the last key of any curve.
    float length = 0;
    // Starts again from 0 at the end instead of stopping there.
    bool loop = false;
    std::vector<ClipCurve> curves;

    // The clip's length in seconds (never negative).
    float Duration() const;

    static void Reflect(TypeBuilder<AnimationClip>& t);
};

}  // namespace engine
