// What data files may say about the UI toolkit, and loading UI layout files.
#include "platform/ui/ui_types.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/serialize/asset_database.h"
#include "platform/serialize/component_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {

// Sprite is an asset that other types refer to, so it goes through RegisterType; the types that
// sit on objects as components go through RegisterComponent.
void RegisterUiTypes() {
    RegisterType<Sprite>();
    RegisterComponent<RectTransform>();
    RegisterComponent<Canvas>();
    RegisterComponent<CanvasScaler>();
    RegisterComponent<SafeAreaFitter>();
    RegisterComponent<CanvasGroup>();
    RegisterComponent<Image>();
    RegisterComponent<RawImage>();
    RegisterComponent<Mask>();
    RegisterComponent<RectMask2D>();
    RegisterComponent<Text>();
    RegisterComponent<TextLabel>();
}

GameObject* LoadUiLayout(std::string_view name, Transform* parent) {
    AssetDatabase* assets = AssetDatabase::Current();
    // The database is looked up on each call and not kept, so a call made before one exists fails
    // with null and a later call can still succeed.
    if (!assets) {
        Log::Error("Cannot load the UI layout {0}: no asset database", name);
        return nullptr;
    }
    // The loaded template is only the source. The caller gets a fresh copy from Instantiate, so
    // loading one name twice gives two separate objects.
    GameObject* layout = assets->LoadTemplate(name);
    if (!layout)
        return nullptr;
    return &Engine::Current().Instantiate(*layout, parent);
}

}  // namespace engine
