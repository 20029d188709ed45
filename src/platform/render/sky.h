#pragma once

// The sky: a vertical gradient from the horizon colour (at and below the horizon) to the zenith
// colour straight up, drawn by cameras that clear with CameraClearFlags::Sky.

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/render/render_registry.h"

namespace engine {

class Sky final : public Component {
public:
    // Data files author these (see render_types.cpp).
    static void Reflect(TypeBuilder<Sky>& t);

    Sky() = default;
    Sky(const Sky&) = default;
    ~Sky() override;

    // The first enabled sky, or null.
    static Sky* Active();

    Color horizon() const { return horizon_; }
    void SetHorizon(Color color) { horizon_ = color; }
    Color zenith() const { return zenith_; }
    void SetZenith(Color color) { zenith_ = color; }
    // The blend at elevation e (0 at the horizon, 1 straight up) is pow(sin e, exponent):
    // below 1 the zenith colour spreads down, above 1 the horizon colour spreads up.
    float exponent() const { return exponent_; }
    void SetExponent(float exponent) { exponent_ = exponent; }

    // The colour seen along a world direction (what the sky shader draws).
    Color ColorAt(Vec3 direction) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class, bool>
    friend class RenderList;

    Color horizon_ = Color::FromHex("#B9C7D6");
    Color zenith_ = Color::FromHex("#5B7FA6");
    float exponent_ = 0.6f;
    RegistrySlot registry_slot_;
};

}  // namespace engine
