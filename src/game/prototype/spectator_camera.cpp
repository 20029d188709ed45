/*
 * Looks up the player once in Awake and turns towards it in each LateUpdate, without moving.
 */
#include "game/prototype/spectator_camera.h"

#include <cmath>

#include "game/prototype/drift_player.h"
#include "platform/core/engine.h"
#include "platform/math/rotation.h"

void SpectatorCamera::Reflect(engine::TypeBuilder<SpectatorCamera>& t) {
    t.Name("SpectatorCamera").Base<engine::Component>();
}

void SpectatorCamera::Awake() {
    _player = engine::FindObjectOfType<DriftPlayer>();
}

void SpectatorCamera::LateUpdate() {
    const DriftPlayer* player = _player.Get();
    if (!player)
        return;
    const engine::Vec3 look = player->transform().Position() - transform().Position();
    // With the camera on the car, or a position that is not finite, there is no direction to face,
    // so the last rotation stays.
    if (std::isfinite(look.x) && std::isfinite(look.y) && std::isfinite(look.z) &&
        glm::dot(look, look) > 1e-10f) {
        transform().SetRotation(engine::LookRotation(look));
    }
}
