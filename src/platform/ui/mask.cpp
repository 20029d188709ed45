/*
 * Registers the two mask components for reflection and works out, from an object's component list,
 * whether its children are to be clipped.
 */
#include "platform/ui/mask.h"

#include "platform/core/game_object.h"

namespace engine {

void Mask::Reflect(TypeBuilder<Mask>& t) {
    t.Name("Mask").Namespace("engine").Base<Component>();
    t.Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::SetShowMaskGraphic);
}

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& t) {
    t.Name("RectMask2D").Namespace("engine").Base<Component>();
}

bool ClipsChildren(const GameObject& object) {
    for (const auto& c : object.Components()) {
        // A disabled or dying mask stops clipping even while it is still in the list.
        if (!c->enabled() || !c->IsAlive())
            continue;
        if (dynamic_cast<const Mask*>(c.get()) || dynamic_cast<const RectMask2D*>(c.get()))
            return true;
    }
    return false;
}

}  // namespace engine
