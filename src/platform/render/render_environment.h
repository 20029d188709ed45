#pragma once

#include "platform/core/component.h"
#include "platform/render/render_settings.h"

namespace engine {

// A scene's lighting environment: ambient light and distance haze, applied while the component is
// enabled (a level scene carries one with its theme's colours).
class RenderEnvironment final : public Component {
public:
    Color ambient{0.40f, 0.42f, 0.46f, 1};
    bool fog = true;
    DistanceHaze haze;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<RenderEnvironment>& t);
};

// Registers the render components data files can create.
void RegisterRenderTypes();

}  // namespace engine
