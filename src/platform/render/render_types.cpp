// What scene files may say about cameras, lights, the sky and the environment.
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sky.h"
#include "platform/render/trail_renderer.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/field_limits.h"

namespace engine {

// Each property goes through the camera's getter and setter, so a value from a scene file takes
// the same path as one set by code. The keys are what scene files hold, so renaming one cuts off
// the values saved under it. The rect travels as a Vec4: a view on the right half of the screen is
// [0.5, 0, 0.5, 1].
void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Name("Camera").Namespace("engine").Base<Component>();
    t.Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView);
    t.Property("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane);
    t.Property("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane);
    t.Property("depth", &Camera::depth, &Camera::SetDepth);
    t.Property("backgroundColor", &Camera::backgroundColor, &Camera::SetBackgroundColor);
    // [x, y, width, height] of the screen, 0..1 from the bottom-left.
    t.Property(
        "rect",
        [](const Camera& c) {
            const Rect& r = c.rect();
            return Vec4(r.x, r.y, r.width, r.height);
        },
        [](Camera& c, Vec4 v) {
            c.SetRect(Rect{v.x, v.y, v.z, v.w});
        });
}

// Plain data without a Component base: it is stored inside a TrailRenderer under "settings" and is
// not registered on its own. The keys differ from the member names, and RegisterRenderTypes finds
// "maxPoints" by its key.
void TrailSettings::Reflect(TypeBuilder<TrailSettings>& t) {
    t.Name("TrailSettings").Namespace("engine");
    t.Field("time", &TrailSettings::time);
    t.Field("startWidth", &TrailSettings::start_width);
    t.Field("endWidth", &TrailSettings::end_width);
    t.Field("startColor", &TrailSettings::start_color);
    t.Field("endColor", &TrailSettings::end_color);
    t.Field("minVertexDistance", &TrailSettings::min_vertex_distance);
    t.Field("maxPoints", &TrailSettings::max_points);
}

// The getter lambda returns by value, so a reader gets a copy, and the setter replaces the whole
// TrailSettings at once. Changing one entry this way means read, edit and write back.
void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Name("TrailRenderer").Namespace("engine").Base<Component>();
    t.Property(
        "settings", [](const TrailRenderer& r) { return r.settings(); },
        [](TrailRenderer& r, TrailSettings s) { r.settings() = std::move(s); });
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Name("Light").Namespace("engine").Base<Component>();
    t.Property("color", &Light::color, &Light::SetColor);
    t.Property("intensity", &Light::intensity, &Light::SetIntensity);
    t.Property("shadows", &Light::shadows, &Light::SetShadows);
    t.Property("shadowStrength", &Light::shadowStrength, &Light::SetShadowStrength);
}

void Sky::Reflect(TypeBuilder<Sky>& t) {
    t.Name("Sky").Namespace("engine").Base<Component>();
    t.Property("horizon", &Sky::horizon, &Sky::SetHorizon);
    t.Property("zenith", &Sky::zenith, &Sky::SetZenith);
    t.Property("exponent", &Sky::exponent, &Sky::SetExponent);
}

void DistanceHaze::Reflect(TypeBuilder<DistanceHaze>& t) {
    t.Name("DistanceHaze").Namespace("engine");
    t.Field("color", &DistanceHaze::color).Field("startDistance", &DistanceHaze::start_distance);
    t.Field("endDistance", &DistanceHaze::end_distance);
    t.Field("baseHeight", &DistanceHaze::base_height);
    t.Field("heightFalloff", &DistanceHaze::height_falloff);
}

// The key "fog" is the on/off switch that OnEnable reads, while "heightFog" fills the haze member
// with the DistanceHaze values.
void RenderEnvironment::Reflect(TypeBuilder<RenderEnvironment>& t) {
    t.Name("RenderEnvironment").Namespace("engine").Base<Component>();
    t.Field("ambient", &RenderEnvironment::ambient).Field("fog", &RenderEnvironment::fog);
    // Authored as "heightFog" in the level scenes written before the haze had its own name.
    t.Field("heightFog", &RenderEnvironment::haze);
}

// Copies the component's values into the scene-wide RenderSettings, so with several environments
// the one enabled last decides. The haze is switched off explicitly when fog is false, since it
// could otherwise stay on from an earlier environment.
void RenderEnvironment::OnEnable() {
    RenderSettings::SetAmbientLight(ambient);
    if (fog) {
        RenderSettings::EnableDistanceHaze(haze);
    } else {
        RenderSettings::DisableDistanceHaze();
    }
}

// Goes back to the defaults, not to what was set before OnEnable, and does so for ambient light
// and haze together.
void RenderEnvironment::OnDisable() {
    RenderSettings::Reset();
}

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Name("ParticleBurst").Namespace("engine");
    t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

// The key "endColor" has no member of its own: reading it evaluates the colour gradient at 1, the
// end of life, and writing it replaces the whole gradient. Writing red gives white to red and
// reads back as red, but a richer gradient set in code keeps only its end colour through such a
// round trip.
void ParticleSettings::Reflect(TypeBuilder<ParticleSettings>& t) {
    t.Name("ParticleSettings").Namespace("engine");
    t.Field("duration", &ParticleSettings::duration).Field("looping", &ParticleSettings::looping);
    t.Field("playOnAwake", &ParticleSettings::play_on_awake);
    t.Field("lifetimeMin", &ParticleSettings::lifetime_min);
    t.Field("lifetimeMax", &ParticleSettings::lifetime_max);
    t.Field("speedMin", &ParticleSettings::speed_min)
        .Field("speedMax", &ParticleSettings::speed_max);
    t.Field("sizeMin", &ParticleSettings::size_min).Field("sizeMax", &ParticleSettings::size_max);
    t.Field("startColor", &ParticleSettings::start_color);
    t.Field("gravity", &ParticleSettings::gravity);
    t.Field("maxParticles", &ParticleSettings::max_particles);
    t.Field("rateOverTime", &ParticleSettings::rate_over_time);
    t.Field("bursts", &ParticleSettings::bursts);
    t.Field("coneAngle", &ParticleSettings::cone_angle).Field("radius", &ParticleSettings::radius);
    t.Field("sizeOverLifetime", &ParticleSettings::size_over_lifetime);
    // Data files give the colour at the end of a particle's life; it fades from white to it.
    t.Property(
        "endColor", [](const ParticleSettings& s) { return s.color_over_lifetime.Evaluate(1.0f); },
        [](ParticleSettings& s, Color c) { s.color_over_lifetime = Gradient(Color::White, c); });
    t.Field("destroyWhenFinished", &ParticleSettings::destroy_when_finished);
}

// Same scheme as TrailRenderer: the settings are copied out and moved in as a whole.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Name("ParticleSystem").Namespace("engine").Base<Component>();
    t.Property(
        "settings", [](const ParticleSystem& p) { return p.settings(); },
        [](ParticleSystem& p, ParticleSettings s) { p.settings() = std::move(s); });
}

// Limits are looked up by type and reflected key, so a key renamed in a Reflect function has to be
// renamed here too. Only the components are registered at the end; the settings structs are
// reached through the components that hold them.
void RegisterRenderTypes() {
    // Counts that decide allocation and work per frame; docs/data-files.md lists them.
    constexpr double kParticles = ParticleSystem::kMaxParticles;
    SetFieldLimit(TypeOf<ParticleSettings>(), "maxParticles", {0, kParticles});
    SetFieldLimit(TypeOf<ParticleSettings>(), "rateOverTime", {0, kParticles});
    SetFieldLimit(TypeOf<ParticleSettings>(), "bursts", {0, 64});
    SetFieldLimit(TypeOf<ParticleBurst>(), "count", {0, kParticles});
    // Unlike the particle counts, this one and maxPoints start at 1, not 0.
    SetFieldLimit(TypeOf<ShapeRenderer>(), "segments", {1, ShapeRenderer::kMaxSegments});
    SetFieldLimit(TypeOf<TrailSettings>(), "maxPoints", {1, TrailRenderer::kMaxPoints});
    RegisterComponent<Camera>();
    RegisterComponent<Light>();
    RegisterComponent<Sky>();
    RegisterComponent<RenderEnvironment>();
    RegisterComponent<ShapeRenderer>();
    RegisterComponent<ParticleSystem>();
    RegisterComponent<TrailRenderer>();
}

}  // namespace engine
