/*
 * Supplies what drawn UI components share: reflected properties, a plain quad as default geometry,
 * and a fade that animates the tint while leaving the authored colour alone.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Name("Graphic").Namespace("engine").Base<Component>();
    t.Property("color", &Graphic::color, &Graphic::SetColor);
    t.Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::PopulateMesh(UiMesh& mesh, const Rect& rect, Color colour, float /*pixel_scale*/) {
    mesh.AddQuad(Vec2(rect.x, rect.y), Vec2(rect.x + rect.width, rect.y + rect.height), Vec2(0.0f),
                 Vec2(1.0f), colour);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignore_time_scale, bool use_alpha) {
    if (!use_alpha)
        target.a = tint_.a;
    TweenManager* tweens = TweenManager::Current();
    // A new fade replaces the one running, so quick presses never fight over the tint.
    if (tweens)
        tweens->Kill(TweenId::Of(*this), false);
    // Checked after the kill, so an immediate change is not overwritten by an earlier fade that
    // was still running.
    if (duration <= 0 || !tweens) {
        tint_ = target;
        return;
    }
    Graphic* self = this;
    // The tween reads and writes the tint through this object and carries the id the kill above
    // uses, which is how the next call finds it.
    tweens
        ->To([self] { return self->tint_; }, [self](Color c) { self->tint_ = c; }, target, duration)
        .SetTarget(*this)
        .SetId(TweenId::Of(*this))
        .SetIgnoreTimeScale(ignore_time_scale);
}

}  // namespace engine
