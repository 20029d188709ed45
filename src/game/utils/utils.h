#pragma once

// The game's shared helpers: waits for timed routines, spatial sorting, epoch times, number and
// price texts, the base-36 version code, scratch-vector arithmetic, scalar wraps, small geometry,
// screen rectangles and delayed calls through the tween service.
//
// The scratch-vector operations, the price text and the digit table share static state: use
// them from the main thread only; a returned vector stays valid until the next call of any of
// them.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/utils/random_with_prob.h"
#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/math/matrix.h"
#include "platform/math/random.h"
#include "platform/math/types.h"
#include "platform/tween/tween.h"

namespace engine {
class Camera;
class ClipPlayer;
class AnimationClip;
template <class T>
class AssetRef;
}  // namespace engine

namespace com::kestrune::utils {

// Equality and hashing of ints for hashed containers keyed by int.
struct IntEqualityComparer {
    bool operator()(int x, int y) const { return x == y; }
    std::size_t operator()(int x) const { return static_cast<std::size_t>(x); }
};

class Utils {
public:
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;
    using Quat = engine::Quat;
    using TimePoint = std::chrono::system_clock::time_point;

    // Shared waits: every routine that waits these intervals reuses them (game time).
    static inline const engine::WaitForEndOfFrame waitEndOfFrame{};
    static inline const engine::WaitForFixedUpdate waitPhysicsStep{};
    static inline const engine::WaitForSeconds waitSecond{1.0};
    static inline const engine::WaitForSeconds waitHalfSecond{0.5};
    static inline const engine::WaitForSeconds waitQuarterSecond{0.25};
    static inline const engine::WaitForSeconds waitZeroSeconds{0.0};

    static constexpr std::string_view charToInt = "0123456789";
    static constexpr std::string_view base36chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static inline const IntEqualityComparer intEqualityComparer{};

    static inline const Vec3 upVector{0, 1, 0};
    static inline const Vec3 downVector{0, -1, 0};
    static inline const Vec3 rightVector{1, 0, 0};
    static inline const Vec3 zeroVector{0, 0, 0};
    static inline const Vec3 forwardVector{0, 0, 1};
    static inline const Vec3 oneVector{1, 1, 1};

    // ---- Randomness and ordering ----
    // A weighted choice on the seeded random source (see random_with_prob.h).
    template <class T>
    static T GetRandomWithProb(std::span<const T> arr, std::span<const float> probs) {
        return utils::GetRandomWithProb(arr, probs);
    }
    // Every live component of type T, last sorted by the z of its world position (x and y are
    // sorted first, but unstable sorts leave ties to chance).
    template <class T>
    static std::vector<T*> SpatialSort();

    // ---- Time ----
    // Whole seconds from 1970-01-01 to `time`, truncated toward zero; saturates at the ends of
    // a 32-bit int instead of wrapping.
    static std::int32_t GetEpochSeconds(TimePoint time);
    // 1970-01-01 UTC plus `seconds`, held to the clock's range.
    static TimePoint EpochToUTC(std::int64_t seconds);
    // Whole minutes from EpochToUTC(seconds) to now (UTC), truncated toward zero, saturated.
    static std::int32_t GetDiffFromEpoch(std::int64_t seconds);
    static std::int32_t GetDiffFromEpoch(std::int64_t seconds, TimePoint now);

    // ---- Texts and codes ----
    // Eight upper-case hexadecimal digits, two's complement for negatives.
    static std::string GetHexString(int value);
    // Up to eight hexadecimal digits with white space around them; `defaultValue` otherwise.
    static int FromHexString(std::string_view hex, int defaultValue);
    // Least significant digit first; 0 is the empty text. Negative input is refused (empty
    // text and an error).
    static std::string EncodeBase36(int input);
    // 0 with a warning for a text beyond a 32-bit int ("ZZZZZZ"); a character outside the
    // alphabet counts as -1.
    static int DecodeBase36(std::string_view input);
    static std::string ConvertVersionAndRegion(int region, int version);
    static void ExtractVersionAndRegion(std::string_view base36, int& region, int& version);
    // 1 below 10 (negatives included), else the number of decimal digits.
    static int GetDigits(int number);
    // The number scaled and formatted by the first entry whose `places` it reaches, or with
    // thousands separators; "," becomes a space and every ".0" goes. Walks the shortest array.
    static std::string GetFormattedNumbers(int number, std::span<const int> places,
                                           std::span<const int> powers,
                                           std::span<const std::string> formatters);
    // The number of a store's price text: digits and the decimal separator, nothing else.
    static std::string StrippingLocalisedPrice(std::string_view localizedPrice);
    // Writes the decimal digits of `unumber` into `cache` (most significant first, keeping the
    // lowest ones when it is short) and returns how many; a negative number or an empty cache
    // writes nothing.
    static int CharToInt(int unumber, std::span<char> cache);
    // `size` ints holding `bits` 32 per entry, lowest bit first.
    static std::vector<int> IntFromFlagArray(std::span<const bool> bits, int size);
    // The build's version text ("versionString").
    static const std::string& ApplicationVersion();

    // ---- Scratch-vector arithmetic (no allocation; the result lives until the next call) ----
    static bool Vector3Compare(const Vec3& a, const Vec3& b);
    static const Vec3& Vector3Negate(const Vec3& a);
    static const Vec3& Vector3Diff(const Vec3& a, const Vec3& b);
    static const Vec3& Vector3Sum(const Vec3& a, const Vec3& b);
    static const Vec3& Vector3ScalarProduct(const Vec3& a, float s);
    static const Vec3& Vector3CrossProduct(const Vec3& a, const Vec3& b);
    static const Vec3& Vector3Normalize(const Vec3& v);
    static const Vec3& Vector3Project(const Vec3& v, const Vec3& n);
    static const Vec3& Vector3LerpUnclamped(const Vec3& a, const Vec3& b, float t);
    static const Quat& QuaternionProduct(const Quat& l, const Quat& r);

    // ---- Scalars ----
    static float Repeat(float t, float length);
    static float Floor(float t);
    static float Ceil(float t);
    static float PingPong(float t, float length);

    // ---- Geometry ----
    static Vec3 GetClosestPointOnLineSegment(const Vec3& p, const Vec3& a, const Vec3& b);
    static bool ArePointsWithinDistance(const Vec3& p1, const Vec3& p2, float d);
    // A ray against the plane {x : n·x = planeDistance}: true when it meets the plane's front.
    static bool RaycastPlane(const Vec3& n, float planeDistance, const Vec3& origin,
                             const Vec3& direction, float& distance);
    static Vec3 HermiteCurveLerp(const Vec3& p0, const Vec3& v0, const Vec3& p1, const Vec3& v1,
                                 float t);
    // Within 22.5 degrees of each other.
    static bool SwipedInThisDirection(Vec2 swipe, Vec2 direction);
    static int CompareDistances(const Vec3& position, const engine::Transform& a,
                                const engine::Transform& b);
    static int CompareDistances(const Vec3& position, const engine::GameObject& a,
                                const engine::GameObject& b);
    // The smallest screen rectangle holding the projected centre and corners of `bounds`.
    static engine::Rect GetScreenRect(const engine::Bounds& bounds, const engine::Camera& camera);
    // Poisson-disc samples in (0, 0, width, height), at least `radius` apart; nothing for a
    // radius, size or count of 0 or less.
    static std::vector<Vec2> GeneratePoissonDistribution(float radius, float width, float height,
                                                         int samplesNeeded);
    static std::vector<Vec2> GeneratePoissonDistribution(float radius, float width, float height,
                                                         int samplesNeeded, engine::Random& random);

    // ---- Engine and tweens ----
    // The first enabled camera whose culling mask holds `layer`; none outside 0..31.
    static engine::Camera* GetCameraForLayer(int layer);
    static engine::Sequence& AppendIntervalCallback(engine::Sequence& sequence, float delay,
                                                    std::function<void()> callback);
    // A sequence that calls `callback` after `delay` seconds, with `ctx` as its id so that all
    // delayed actions of one owner can be killed together.
    static engine::Sequence RunDelayedAction(const engine::Object& ctx,
                                             std::function<void()> callback, float delay);
    // Plays the clip frozen at its start and moves it to its end over its length with a linear
    // tween, sampling it at every step.
    static engine::Tween PlayUsingTween(engine::ClipPlayer& animation, std::string_view clipName);
    // Shows `clip` at t (0..1) of its length, standing still.
    static void PauseAtNormalisedTime(engine::ClipPlayer& animation,
                                      const engine::AssetRef<engine::AnimationClip>& clip, float t);
    // Tweens an integer from `start` to `end`, calling `action(previous, current)` on each change.
    static engine::Tween DoIntegerTween(int start, int end, float time,
                                        std::function<void(int, int)> action);

private:
    static inline Vec3 _cachedRayPlaneVector{0};
    static inline Vec3 _cachedVector{0};
    static inline Vec3 _cachedVectorAP{0};
    static inline Vec3 _cachedVectorAB{0};
    static inline Quat _cachedQuaternion{1, 0, 0, 0};
    static inline std::string _priceStringBuilder;
};

template <class T>
std::vector<T*> Utils::SpatialSort() {
    std::vector<T*> found;
    if (engine::Engine* world = engine::Engine::CurrentOrNull())
        world->FindObjectsOfType(found);
    const auto by = [](int axis) {
        return [axis](T* a, T* b) {
            return a->transform().Position()[axis] < b->transform().Position()[axis];
        };
    };
    std::sort(found.begin(), found.end(), by(0));
    std::sort(found.begin(), found.end(), by(1));
    std::sort(found.begin(), found.end(), by(2));
    return found;
}

}  // namespace com::kestrune::utils
