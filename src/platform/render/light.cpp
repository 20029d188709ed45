/*
 * Enabled lights and skies sit in their own lists, and the front entry of each is the one in use.
 * Destructors remove the component as well, so the lists keep no pointer to a destroyed one.
 */
#include "platform/render/light.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/sky.h"

namespace engine {

Light::~Light() {
    LightList().Remove(this, registry_slot_);
}

Light* Light::Main() {
    const auto& items = LightList().items();
    return items.empty() ? nullptr : items.front();
}

Vec3 Light::direction() const {
    return glm::normalize(transform().Forward());
}

void Light::OnEnable() {
    LightList().Add(this, registry_slot_);
}

void Light::OnDisable() {
    LightList().Remove(this, registry_slot_);
}

Sky::~Sky() {
    SkyList().Remove(this, registry_slot_);
}

Sky* Sky::Active() {
    const auto& items = SkyList().items();
    return items.empty() ? nullptr : items.front();
}

Color Sky::ColorAt(Vec3 direction) const {
    const float len = glm::length(direction);
    const float up = len > 0 ? std::clamp(direction.y / len, 0.0f, 1.0f) : 0.0f;
    // The exponent's floor matters at the horizon: pow(0, 0) is 1 and would give the zenith
    // colour. Downward and zero directions have up = 0 and get the horizon colour.
    const float t = std::pow(up, std::max(exponent_, 1e-3f));
    return Lerp(horizon_, zenith_, t);
}

void Sky::OnEnable() {
    SkyList().Add(this, registry_slot_);
}

void Sky::OnDisable() {
    SkyList().Remove(this, registry_slot_);
}

}  // namespace engine
