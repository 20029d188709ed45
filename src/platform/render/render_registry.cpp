/*
 * Holds one list per kind of render component, built on its first use, so static initialisation
 * order cannot expose an unbuilt list.
 */
#include "platform/render/render_registry.h"

namespace engine {

RenderList<Camera, true>& CameraList() {
    static RenderList<Camera, true> list;
    return list;
}

RenderList<Drawable, false>& DrawableList() {
    static RenderList<Drawable, false> list;
    return list;
}

RenderList<Light, true>& LightList() {
    static RenderList<Light, true> list;
    return list;
}

RenderList<Sky, true>& SkyList() {
    static RenderList<Sky, true> list;
    return list;
}

}  // namespace engine
