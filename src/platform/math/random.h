#pragma once

// The engine's random source: xoshiro128** seeded through splitmix64, implemented here so a
// seed gives the same numbers on every platform and standard library.

#include <cstdint>

#include "platform/math/types.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }

    // Restarts the sequence; any seed, including 0, is fine.
    void Seed(std::uint64_t seed);

    // 32 uniformly random bits.
    std::uint32_t NextUInt();

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform between min and max, both included; the order of the bounds does not matter.
    float Range(float min, float max);
    // Uniform in [min, max_exclusive), without modulo bias; min when max_exclusive <= min.
    int Range(int min, int max_exclusive);
    // True with probability p: never for p <= 0, always for p >= 1.
    bool Chance(float p);

    // Uniform over the disc / ball of radius 1 (boundary included).
    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();
    // Uniform over the sphere's surface; always unit length.
    Vec3 OnUnitSphere();
    // Uniform over all rotations.
    Quat Rotation();

private:
    // Uniform in [0, 1), for angles and probabilities where 1 would double-count 0.
    float ValueBelowOne();

    std::uint32_t state_[4];
};

// The process-wide source for code with no reason to own one. Not thread-safe: use it from the
// main thread, or give a worker its own Random. The runner's --seed reseeds it.
Random& GlobalRandom();
void SeedGlobalRandom(std::uint64_t seed);

}  // namespace engine
