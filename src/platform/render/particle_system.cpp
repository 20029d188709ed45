/*
 * Simulates a pool of particles on the CPU and turns the living ones into camera-facing quads.
 * Update passes the frame time to Simulate, which moves the existing particles and then emits new
 * ones through EmitBursts and EmitOverTime; both go through Emit to EmitOne. While emitting_ is
 * set, time brings new particles; playing_ stays set until the last one has died as well.
 * MeshForCamera rebuilds the quads from the pool for the camera it is given.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/scalar.h"
#include "platform/render/camera.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.01f;

// Made on first use and shared by the systems that have no material of their own, so a change to
// it shows in all of them.
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Particles");
    return material;
}

}  // namespace

ParticleSystem::ParticleSystem() {
    SetCastShadows(false);
    SetReceiveShadows(false);
    mesh_.MarkDynamic();
}

ParticleSystem::ParticleSystem(ParticleSettings settings) : ParticleSystem() {
    settings_ = std::move(settings);
}

// Only the settings and the Drawable part are copied; the living particles, clock and random state
// of the other system are not. The mesh is new too, so it has to be marked dynamic again.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Drawable(other), settings_(other.settings_) {
    mesh_.MarkDynamic();
}

int ParticleSystem::Capacity() const {
    return std::clamp(settings_.max_particles, 0, kMaxParticles);
}

// Makes room for a full pool at once: 100 particles need 400 vertices and 600 indices. Emit and
// Simulate call it again because max_particles may have been raised; lowering it frees nothing.
void ParticleSystem::EnsureCapacity() {
    const auto capacity = static_cast<std::size_t>(Capacity());
    if (particles_.capacity() >= capacity)
        return;
    particles_.reserve(capacity);
    positions_.reserve(capacity * 4);
    colors_.reserve(capacity * 4);
    uvs_.reserve(capacity * 4);
    indices_.reserve(capacity * 6);
    mesh_.Reserve(static_cast<int>(capacity * 4), static_cast<int>(capacity * 6));
}

void ParticleSystem::Awake() {
    // Seeded once, here or in Play, whichever runs first, so playing again continues the random
    // sequence instead of repeating it. A seed of 0 asks for one from the global generator.
    if (!seeded_) {
        random_.Seed(settings_.seed != 0 ? settings_.seed : GlobalRandom().NextUInt());
        seeded_ = true;
    }
    EnsureCapacity();
    if (!sharedMaterial())
        SetSharedMaterial(DefaultParticleMaterial());
    if (settings_.play_on_awake)
        Play();
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Play() {
    if (!seeded_) {
        random_.Seed(settings_.seed != 0 ? settings_.seed : GlobalRandom().NextUInt());
        seeded_ = true;
    }
    // Rewinding the clock lets the bursts fire again; particles still alive are kept.
    time_ = 0;
    rate_accumulator_ = 0;
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear)
        particles_.clear();
    // With particles left, playing_ stays set and Simulate ends it when the last one dies.
    if (particles_.empty())
        playing_ = false;
}

void ParticleSystem::Emit(int count) {
    EnsureCapacity();
    // Only the free places of the pool are worth the work, however many are asked for.
    const int room = Capacity() - static_cast<int>(particles_.size());
    // A negative count, or a pool already above a lowered max_particles, gives no rounds at all.
    for (int i = 0; i < std::min(count, room); ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= Capacity())
        return;
    const Transform& t = transform();
    // Uniform over the spherical cap within cone_angle of forward.
    const float max_angle = std::clamp(settings_.cone_angle, 0.0f, 180.0f) * kDeg2Rad;
    // Equal steps of the cosine cover equal areas of a sphere, while drawing the angle evenly
    // would crowd directions around the axis. A cone_angle of 90 gives cosines from 0 to 1, the
    // forward half.
    const float cos_theta = random_.Range(std::cos(max_angle), 1.0f);
    const float sin_theta = std::sqrt(std::max(0.0f, 1.0f - cos_theta * cos_theta));
    const float phi = random_.Range(0.0f, 2.0f * kPi);
    const Vec3 local(sin_theta * std::cos(phi), sin_theta * std::sin(phi), cos_theta);
    Particle p;
    // The transform is read only at birth, so moving the object later does not drag along
    // particles already emitted.
    p.position = t.Position() + random_.InsideUnitSphere() * settings_.radius;
    p.velocity = t.Rotation() * local * random_.Range(settings_.speed_min, settings_.speed_max);
    p.age = 0;
    // The lower limit keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(random_.Range(settings_.lifetime_min, settings_.lifetime_max), 1e-3f);
    p.size = random_.Range(settings_.size_min, settings_.size_max);
    p.color = settings_.start_color;
    particles_.push_back(p);
}

void ParticleSystem::EmitBursts(float from, float to) {
    for (const ParticleBurst& b : settings_.bursts) {
        // The start counts and the end does not, so a burst on the border of two steps fires once:
        // at 0.5 it is skipped by 0.4 to 0.5 and fired by 0.5 to 0.6.
        if (b.time >= from && b.time < to)
            Emit(b.count);
    }
}

void ParticleSystem::EmitOverTime(float seconds) {
    // Bounded so that the conversion below is defined for any rate.
    rate_accumulator_ =
        std::min(rate_accumulator_ + std::max(settings_.rate_over_time, 0.0f) * seconds,
                 static_cast<float>(kMaxParticles));
    // The fraction carries over: a rate of 30 over 0.05 s adds 1.5, emits 1 and keeps 0.5, so the
    // next such step emits 2. Particles that find the pool full are dropped, not postponed.
    const int count = static_cast<int>(rate_accumulator_);
    rate_accumulator_ -= static_cast<float>(count);
    Emit(count);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0)
        return;
    EnsureCapacity();
    const Vec3 gravity(0, -kGravity * settings_.gravity, 0);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and i stays put so that it is updated too. This
            // avoids shifting the rest but does not keep their order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes first, so the position moves by the new velocity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    // The minimum keeps a looping system with zero duration from spinning below without using up
    // any time.
    const float duration = std::max(settings_.duration, kMinDuration);
    float remaining = dt;
    // Bursts fire on the step that crosses their time; a long step may cross several cycles.
    while (emitting_ && remaining > 0) {
        // Stops at the end of the cycle: with duration 1, time_ 0.9 and 0.3 s to go, a looping
        // system takes a step of 0.1, rewinds and takes one of 0.2.
        const float step = std::min(remaining, duration - time_);
        EmitBursts(time_, time_ + step);
        EmitOverTime(step);
        time_ += step;
        remaining -= step;
        if (time_ >= duration) {
            if (settings_.looping) {
                time_ = 0;
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
    // Clearing playing_ makes this happen once per Play. What gets destroyed is the whole game
    // object, not just this component.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
        if (settings_.destroy_when_finished) {
            if (Engine* engine = Engine::CurrentOrNull())
                engine->Destroy(gameObject());
        }
    }
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    const float t = p.age / p.lifetime;
    const AnimationCurve& curve = settings_.size_over_lifetime;
    // An empty curve means constant size.
    return p.size * (curve.Length() > 0 ? curve.Evaluate(t) : 1.0f);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    return p.color * settings_.color_over_lifetime.Evaluate(p.age / p.lifetime);
}

// The mesh belongs to this system and is refilled on each call, so its contents suit only the
// latest camera.
Mesh* ParticleSystem::MeshForCamera(const Camera& camera) {
    if (particles_.empty())
        return nullptr;
    const Vec3 right = camera.transform().Right();
    const Vec3 up = camera.transform().Up();
    const std::size_t n = particles_.size();
    positions_.resize(n * 4);
    colors_.resize(n * 4);
    uvs_.resize(n * 4);
    // The index pattern depends only on the particle count, so while that is unchanged the old
    // indices stay valid and need no new upload.
    const bool reindex = indices_.size() != n * 6;
    if (reindex)
        indices_.resize(n * 6);
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        const float h = CurrentSize(p) * 0.5f;
        const Color c = CurrentColor(p);
        const Vec3 r = right * h, u = up * h;
        const std::size_t v = i * 4;
        // Bottom-left, top-left, top-right, bottom-right: clockwise as the camera sees it.
        positions_[v] = p.position - r - u;
        positions_[v + 1] = p.position - r + u;
        positions_[v + 2] = p.position + r + u;
        positions_[v + 3] = p.position + r - u;
        uvs_[v] = {0, 0};
        uvs_[v + 1] = {0, 1};
        uvs_[v + 2] = {1, 1};
        uvs_[v + 3] = {1, 0};
        for (int k = 0; k < 4; ++k)
            colors_[v + k] = c;
        if (reindex) {
            const auto b = static_cast<std::uint32_t>(v);
            std::uint32_t* out = &indices_[i * 6];
            out[0] = b;
            out[1] = b + 1;
            out[2] = b + 2;
            out[3] = b;
            out[4] = b + 2;
            out[5] = b + 3;
        }
    }
    // Positions go in before the triangles, which are checked against them, and also refresh the
    // bounds.
    mesh_.SetVertices(positions_);
    mesh_.SetColors(colors_);
    mesh_.SetUVs(uvs_);
    if (reindex)
        mesh_.SetTriangles(indices_);
    return &mesh_;
}

}  // namespace engine
