/*
 * Makes the list, carousel and snapping components known to the serializer, starting with the
 * binding types they build on.
 */
#include "game/ui_widgets/ui_widget_types.h"

#include "game/ui/binding_types.h"
#include "game/ui/ui_scene_object_spawner.h"
#include "game/ui_widgets/center_on_item.h"
#include "game/ui_widgets/scroll_rect_snap.h"
#include "game/ui_widgets/ui_carousel_bindings.h"
#include "game/ui_widgets/ui_carousel_item_tweens.h"
#include "game/ui_widgets/ui_carousel_view.h"
#include "platform/serialize/component_registry.h"

namespace com::kestrune::ui {

void RegisterListAndScrollTypes() {
    RegisterBindingTypes();
    // Registered as a type rather than a component: ApplyTween is pure virtual, so no instance can
    // be created. It comes before the alpha and size tweens, whose Reflect names it as their base.
    engine::RegisterTypes<UICarouselItemTweenBase>();
    engine::RegisterComponent<UISceneObjectSpawner>();
    engine::RegisterComponent<UICarouselView>();
    engine::RegisterComponent<UICarouselItemTweenAlpha>();
    engine::RegisterComponent<UICarouselItemTweenSize>();
    engine::RegisterComponent<UICarouselChangeSelection>();
    engine::RegisterComponent<UICarouselSelectionChangedBinding>();
    engine::RegisterComponent<ScrollRectSnap>();
    engine::RegisterComponent<ResetScrollPositionOnEnable>();
    engine::RegisterComponent<CenterOnItem>();
    engine::RegisterComponent<UICenteredScrollItem>();
}

}  // namespace com::kestrune::ui
