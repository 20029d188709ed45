#pragma once

// Tweens of UI properties on the current engine's tween manager, in the manner of the transform
// helpers (transform_tweens.h): each belongs to the component (destroying its object stops it)
// and returns the handle for more settings:
//
//   engine::FadeTo(panel_group, 0.0f, 0.25f).SetEase(engine::Ease::OutQuad);
//
// Without a tween manager they log a warning and return an empty handle.

#include "platform/math/types.h"
#include "platform/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

Tween AnchorPosTo(RectTransform& rect, Vec2 position, float duration);
Tween AnchorPosXTo(RectTransform& rect, float x, float duration);
Tween AnchorPosYTo(RectTransform& rect, float y, float duration);
Tween SizeDeltaTo(RectTransform& rect, Vec2 size, float duration);
// The anchored position with the transform's local z as its third axis.
Tween AnchorPos3DTo(RectTransform& rect, Vec3 position, float duration);
Tween PivotTo(RectTransform& rect, Vec2 pivot, float duration);
Tween AnchorMinTo(RectTransform& rect, Vec2 anchor, float duration);
Tween AnchorMaxTo(RectTransform& rect, Vec2 anchor, float duration);
// Local scale of the object's transform (x and y; z is kept).
Tween ScaleTo(RectTransform& rect, Vec2 scale, float duration);
Tween PunchAnchorPos(RectTransform& rect, Vec2 amount, float duration, int vibrato = 10,
                     float elasticity = 1);
Tween FadeTo(CanvasGroup& group, float alpha, float duration);
Tween ColorTo(Graphic& graphic, Color color, float duration);
// Only the colour's alpha.
Tween FadeTo(Graphic& graphic, float alpha, float duration);
Tween FillAmountTo(Image& image, float amount, float duration);

}  // namespace engine
