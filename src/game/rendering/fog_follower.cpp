/*
 * Copies the environment's haze each frame, shifts the copy's base and makes it the active haze.
 */
#include "game/rendering/fog_follower.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_environment.h"

void FogFollower::Reflect(engine::TypeBuilder<FogFollower>& t) {
    t.Name("FogFollower").Base<engine::Component>().Field("belowCamera", &FogFollower::belowCamera);
}

void FogFollower::LateUpdate() {
    const engine::Camera* camera = engine::Camera::Main();
    const auto* environment = GetComponent<engine::RenderEnvironment>();
    if (!camera || !environment || !environment->IsActiveAndEnabled() || !environment->fog)
        return;
    engine::DistanceHaze fog = environment->haze;
    // Added to a fresh copy, so it does not build up: a camera at 14 with belowCamera 4 raises the
    // base by 10.
    fog.base_height += camera->transform().Position().y - belowCamera;
    engine::RenderSettings::EnableDistanceHaze(fog);
}
