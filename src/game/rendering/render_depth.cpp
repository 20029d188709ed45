/*
 * Registers the component and its camera slot under their names for reflection.
 */
#include "game/rendering/render_depth.h"

#include "platform/render/camera.h"

void RenderDepth::Reflect(engine::TypeBuilder<RenderDepth>& t) {
    t.Name("RenderDepth").Base<engine::Component>();
    t.Field("_renderCamera", &RenderDepth::_renderCamera);
}
