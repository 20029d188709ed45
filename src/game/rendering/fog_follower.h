#pragma once

#include "platform/core/component.h"

// Keeps the distance haze's base at the height of the road the main camera looks at, so the
// road that climbs or dips over a run stays in the same haze: the far road and the edges of the
// ground fade into the sky colour however high the car has driven. It takes the haze settings
// of the RenderEnvironment on its object and moves only their base height.
class FogFollower : public engine::Component {
public:
    // How far below the camera the fog's base sits (about the camera's height above the road).
    float belowCamera = 4.0f;

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<FogFollower>& t);
};
