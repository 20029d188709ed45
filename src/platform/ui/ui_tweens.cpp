/*
 * Each helper pairs a getter and a setter for one property and hands them to the tween manager
 * with an end value and a duration. The lambdas hold a plain pointer to the component, which is
 * why the component is also passed as the tween's target: the tween must not outlive it. Where a
 * tween drives only part of a value, its setter reads the rest afresh at each step.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/core/transform.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine {

Tween AnchorPosTo(RectTransform& rect, Vec2 position, float duration) {
    RectTransform* r = &rect;
    return TweenProperty(
        rect, [r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); },
        position, duration);
}

Tween AnchorPosXTo(RectTransform& rect, float x, float duration) {
    RectTransform* r = &rect;
    // Only x is driven; y is read at each step, so this can run beside AnchorPosYTo on the same
    // rectangle without either undoing the other.
    return TweenProperty(
        rect, [r] { return r->anchoredPosition().x; },
        [r](float v) { r->SetAnchoredPosition(Vec2(v, r->anchoredPosition().y)); }, x, duration);
}

Tween AnchorPosYTo(RectTransform& rect, float y, float duration) {
    RectTransform* r = &rect;
    return TweenProperty(
        rect, [r] { return r->anchoredPosition().y; },
        [r](float v) { r->SetAnchoredPosition(Vec2(r->anchoredPosition().x, v)); }, y, duration);
}

Tween SizeDeltaTo(RectTransform& rect, Vec2 size, float duration) {
    RectTransform* r = &rect;
    return TweenProperty(
        rect, [r] { return r->sizeDelta(); }, [r](Vec2 v) { r->SetSizeDelta(v); }, size, duration);
}

Tween AnchorPos3DTo(RectTransform& rect, Vec3 position, float duration) {
    RectTransform* r = &rect;
    // The start value joins two sources: x and y from the anchored position, z from the
    // transform's local position.
    return TweenProperty(
        rect, [r] { return Vec3(r->anchoredPosition(), r->transform().LocalPosition().z); },
        [r](Vec3 v) {
            r->SetAnchoredPosition(Vec2(v.x, v.y));
            // Read after the anchored position is set, so writing z back keeps the x and y the
            // transform has by then.
            Vec3 local = r->transform().LocalPosition();
            // A tween that leaves z alone skips the second transform write.
            if (local.z != v.z) {
                local.z = v.z;
                r->transform().SetLocalPosition(local);
            }
        },
        position, duration);
}

Tween PivotTo(RectTransform& rect, Vec2 pivot, float duration) {
    RectTransform* r = &rect;
    return TweenProperty(
        rect, [r] { return r->pivot(); }, [r](Vec2 v) { r->SetPivot(v); }, pivot, duration);
}

Tween AnchorMinTo(RectTransform& rect, Vec2 anchor, float duration) {
    RectTransform* r = &rect;
    return TweenProperty(
        rect, [r] { return r->anchorMin(); }, [r](Vec2 v) { r->SetAnchorMin(v); }, anchor,
        duration);
}

Tween AnchorMaxTo(RectTransform& rect, Vec2 anchor, float duration) {
    RectTransform* r = &rect;
    return TweenProperty(
        rect, [r] { return r->anchorMax(); }, [r](Vec2 v) { r->SetAnchorMax(v); }, anchor,
        duration);
}

Tween ScaleTo(RectTransform& rect, Vec2 scale, float duration) {
    RectTransform* r = &rect;
    return TweenProperty(
        rect, [r] { return r->localScale(); }, [r](Vec2 v) { r->SetLocalScale(v); }, scale,
        duration);
}

Tween PunchAnchorPos(RectTransform& rect, Vec2 amount, float duration, int vibrato,
                     float elasticity) {
    // The punch goes straight to the manager instead of through TweenProperty, so the missing
    // manager is handled here and the target is set by hand at the end of the chain.
    TweenManager* tweens = TweenManager::Current();
    if (!tweens) {
        tween_detail::ReportNoManager();
        return {};
    }
    RectTransform* r = &rect;
    // Punch works on three axes: the 2D position and amount get z = 0, and the setter drops z
    // again.
    return tweens
        ->Punch([r] { return Vec3(r->anchoredPosition(), 0.0f); },
                [r](Vec3 v) { r->SetAnchoredPosition(Vec2(v.x, v.y)); }, Vec3(amount, 0.0f),
                duration, vibrato, elasticity)
        .SetTarget(rect);
}

// Changes only the group's own alpha. The batch multiplies it into each graphic's colour, so a
// graphic at alpha 0.5 in a group at 0.5 draws at 0.25, and its stored colour stays as it was.
Tween FadeTo(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    return TweenProperty(
        group, [g] { return g->alpha(); }, [g](float v) { g->SetAlpha(v); }, alpha, duration);
}

// Drives alpha along with the colour, so running it beside FadeTo on the same graphic makes both
// write alpha.
Tween ColorTo(Graphic& graphic, Color color, float duration) {
    Graphic* g = &graphic;
    return TweenProperty(
        graphic, [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, color, duration);
}

Tween FadeTo(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return TweenProperty(
        graphic, [g] { return g->color().a; },
        [g](float a) {
            // The current colour is read at each step, so red, green and blue set elsewhere during
            // the fade are kept.
            Color c = g->color();
            c.a = a;
            g->SetColor(c);
        },
        alpha, duration);
}

// The end value is passed on as given; no range is applied here.
Tween FillAmountTo(Image& image, float amount, float duration) {
    Image* i = &image;
    return TweenProperty(
        image, [i] { return i->fillAmount(); }, [i](float v) { i->SetFillAmount(v); }, amount,
        duration);
}

}  // namespace engine
