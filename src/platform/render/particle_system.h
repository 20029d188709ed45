#pragma once

// Particles for hits, dust and sparks: emitted by rate and bursts in a cone along the
// transform's forward, simulated in world space in a pool of fixed capacity (no allocation
// while playing), drawn as camera-facing quads in one draw.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/curve.h"
#include "platform/math/random.h"
#include "platform/math/types.h"
#include "platform/render/drawable.h"
#include "platform/render/gradient.h"
#include "platform/render/mesh.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;

    static void Reflect(TypeBuilder<ParticleBurst>& t);
};

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color = Color::White;
};

struct ParticleSettings {
    float duration = 1;  // seconds of one emission cycle
    bool looping = true;
    bool play_on_awake = true;
    // Each particle picks uniformly between min and max.
    float lifetime_min = 1, lifetime_max = 1;
    float speed_min = 5, speed_max = 5;
    float size_min = 0.5f, size_max = 0.5f;
    Color start_color = Color::White;
    // Times world gravity (-9.81 m/s^2 along y).
    float gravity = 0;
    int max_particles = 100;
    float rate_over_time = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Directions lie within this half-angle (degrees) of the transform's forward; 180 emits
    // in every direction. Start points lie in a sphere of this radius.
    float cone_angle = 25;
    float radius = 0;
    // Multiplies the start size over the normalised age (0..1); no keys = constant 1.
    AnimationCurve size_over_lifetime;
    // Multiplies the start colour over the normalised age.
    Gradient color_over_lifetime;
    // Destroys the game object once a non-looping system has finished and its particles died.
    bool destroy_when_finished = false;
    // 0 takes a seed from the global random source when the system wakes.
    std::uint64_t seed = 0;

    static void Reflect(TypeBuilder<ParticleSettings>& t);
};

class ParticleSystem final : public Drawable {
public:
    // The most particles one system holds; a larger max_particles is held to it.
    static constexpr int kMaxParticles = 10000;

    ParticleSystem();
    explicit ParticleSystem(ParticleSettings settings);
    ParticleSystem(const ParticleSystem& other);

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }

    // Starts (or restarts) a cycle from time 0, keeping live particles.
    void Play();
    // Stops emitting; live particles finish their lives unless clear is true.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits count particles now (capacity permitting), whether playing or not.
    void Emit(int count);
    // Advances by dt seconds: ages, moves and retires particles, then emits. Called by Update
    // with the frame's game time; public for tests and tools.
    void Simulate(float dt);

    // Emitting, or emission ended but particles are still alive.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }
    // Size and colour of a particle now, after the over-lifetime settings.
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    void Awake() override;
    void Update() override;
    Mesh* MeshForCamera(const Camera& camera) override;

    static void Reflect(TypeBuilder<ParticleSystem>& t);
    // Particles are simulated in world space.
    Mat4 LocalToWorld() const override { return Mat4(1); }

private:
    int Capacity() const;
    void EnsureCapacity();
    void EmitOne();
    void EmitBursts(float from, float to);
    void EmitOverTime(float seconds);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    Random random_;
    float time_ = 0;
    float rate_accumulator_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool seeded_ = false;
    Mesh mesh_{"Particles"};
    std::vector<Vec3> positions_;
    std::vector<Color> colors_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
