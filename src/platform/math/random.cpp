#include "platform/math/random.h"

#include <cmath>

#include "platform/math/scalar.h"

namespace engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t RotateLeft(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // splitmix64 spreads even a tiny seed over all 128 bits of state.
    std::uint64_t s = seed;
    const std::uint64_t a = SplitMix64(s);
    const std::uint64_t b = SplitMix64(s);
    state_[0] = static_cast<std::uint32_t>(a);
    state_[1] = static_cast<std::uint32_t>(a >> 32);
    state_[2] = static_cast<std::uint32_t>(b);
    state_[3] = static_cast<std::uint32_t>(b >> 32);
    // xoshiro must not start from all zeros; it cannot here, because splitmix64 is a bijection
    // of its counter and so never returns zero twice in a row.
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 11);
    return result;
}

// 24 bits is what a float can hold exactly.
float Random::Value() {
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::ValueBelowOne() {
    return static_cast<float>(NextUInt() >> 8) / 16777216.0f;
}

float Random::Range(float min, float max) {
    const float v = min + (max - min) * Value();
    // Rounding in the line above could land a hair outside the bounds.
    return min <= max ? Clamp(v, min, max) : Clamp(v, max, min);
}

int Random::Range(int min, int max_exclusive) {
    if (max_exclusive <= min)
        return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max_exclusive) - min);
    // Lemire's multiply-and-reject: the high word of x * span is uniform in [0, span) once the
    // few low words that would bias it are rejected.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(product >> 32));
}

bool Random::Chance(float p) {
    // The draw is below 1, so p >= 1 always passes and p <= 0 never does.
    return ValueBelowOne() < p;
}

Vec2 Random::InsideUnitCircle() {
    // sqrt makes the density uniform over area rather than over radius.
    const float radius = std::sqrt(Value());
    const float angle = 2.0f * kPi * ValueBelowOne();
    return Vec2(std::cos(angle), std::sin(angle)) * radius;
}

Vec3 Random::OnUnitSphere() {
    // Archimedes: height is uniform on a sphere, so pick it and an angle round the axis.
    const float z = 2.0f * Value() - 1.0f;
    const float angle = 2.0f * kPi * ValueBelowOne();
    const float ring = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return glm::normalize(Vec3(ring * std::cos(angle), ring * std::sin(angle), z));
}

Vec3 Random::InsideUnitSphere() {
    // The cube root makes the density uniform over volume.
    const Vec3 direction = OnUnitSphere();
    return direction * std::cbrt(Value());
}

Quat Random::Rotation() {
    // Shoemake's uniform random unit quaternion.
    const float u1 = Value();
    const float a = 2.0f * kPi * ValueBelowOne();
    const float b = 2.0f * kPi * ValueBelowOne();
    const float s1 = std::sqrt(1.0f - u1);
    const float s2 = std::sqrt(u1);
    return glm::normalize(
        Quat(s2 * std::cos(b), s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b)));
}

Random& GlobalRandom() {
    static Random random(0);
    return random;
}

void SeedGlobalRandom(std::uint64_t seed) {
    GlobalRandom().Seed(seed);
}

}  // namespace engine
