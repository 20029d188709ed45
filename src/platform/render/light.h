#pragma once

// The scene's directional light (the sun). Light travels along the transform's forward, so a
// light pitched down 50 degrees lights the tops of things.

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/render/render_registry.h"

namespace engine {

class Light final : public Component {
public:
    // Data files author these (see render_types.cpp).
    static void Reflect(TypeBuilder<Light>& t);

    Light() = default;
    Light(const Light&) = default;
    ~Light() override;

    // The first enabled light, which is the one shaders use.
    static Light* Main();

    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    // Casts shadows when the quality setting allows them.
    bool shadows() const { return shadows_; }
    void SetShadows(bool shadows) { shadows_ = shadows; }
    // 0 = no darkening, 1 = shadowed areas get ambient only.
    float shadowStrength() const { return shadow_strength_; }
    void SetShadowStrength(float strength) { shadow_strength_ = strength; }

    // Unit vector the light travels along.
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class, bool>
    friend class RenderList;

    Color color_ = Color::White;
    float intensity_ = 1;
    bool shadows_ = true;
    float shadow_strength_ = 0.6f;
    RegistrySlot registry_slot_;
};

}  // namespace engine
