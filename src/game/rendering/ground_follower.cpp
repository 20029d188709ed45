/*
 * Snaps the object to the multiple of step nearest to the main camera on x and z, keeping its
 * height.
 */
#include "game/rendering/ground_follower.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"

void GroundFollower::Reflect(engine::TypeBuilder<GroundFollower>& t) {
    t.Name("GroundFollower").Base<engine::Component>().Field("step", &GroundFollower::step);
}

void GroundFollower::LateUpdate() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || step <= 0)
        return;
    const glm::vec3 eye = camera->transform().Position();
    glm::vec3 p = transform().Position();
    // With a step of 500, an eye at 740 gives 500 and one at 760 gives 1000.
    const float x = std::round(eye.x / step) * step;
    const float z = std::round(eye.z / step) * step;
    if (x != p.x || z != p.z)
        transform().SetPosition({x, p.y, z});
}
