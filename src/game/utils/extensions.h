/*
 * Gathers stateless static helpers, grouped by the type they work on, with a few plain value
 * records. Array lookups return pointers into the caller's storage, or null after logging when
 * there is no such entry, while the append and remove helpers leave their input alone and return a
 * new vector. Shuffle is the exception that changes its argument in place.
 */
#pragma once

// Small operations on colours, arrays, transforms, vectors, objects and layer masks, and three
// small records the library's users share.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/random.h"
#include "platform/math/types.h"
#include "platform/tween/ease.h"

namespace com::kestrune::utils {

// The Modify functions return a changed copy and do not limit the new value; only ToColoredString
// clamps.
struct ColorExtensions {
    static engine::Color ModifyRed(engine::Color c, float r) { return {r, c.g, c.b, c.a}; }
    static engine::Color ModifyGreen(engine::Color c, float g) { return {c.r, g, c.b, c.a}; }
    static engine::Color ModifyBlue(engine::Color c, float b) { return {c.r, c.g, b, c.a}; }
    static engine::Color ModifyApha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
    // "<color=#RRGGBB>text</color>", each channel held to 0..255.
    static std::string ToColoredString(engine::Color c, std::string_view text);
};

// Operations on arrays (std::vector and spans). Where the result would read outside the array,
// the caller gets none with an error instead of undefined behaviour.
struct ArrayExtensions {
    // Shuffles in place and returns the same vector for chaining. Step i swaps with an entry from
    // i to n-1, since Range excludes its upper end; drawing from the entries not yet fixed gives
    // each order the same chance. An empty array skips the loop.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& array,
                                   engine::Random& random = engine::GlobalRandom()) {
        const int n = static_cast<int>(array.size());
        for (int i = 0; i < n; ++i)
            std::swap(array[static_cast<std::size_t>(i)],
                      array[static_cast<std::size_t>(random.Range(i, n))]);
        return array;
    }
    // The entry at index, held to 0..length-1.
    template <class T>
    static const T* GetIndexClamped(std::span<const T> array, int index) {
        // Must precede the clamp, whose upper limit would be -1 for an empty array. With three
        // entries, index 7 gives the last and -4 the first.
        if (array.empty())
            return Missing<T>("GetIndexClamped");
        const int last = static_cast<int>(array.size()) - 1;
        return &array[static_cast<std::size_t>(std::clamp(index, 0, last))];
    }
    // Returns the first match when there are duplicates. Choose a defaultValue that cannot be
    // mistaken for a real index, such as -1.
    template <class T>
    static int FindIndexOfItem(std::span<const T> array, const T& item, int defaultValue) {
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (array[i] == item)
                return static_cast<int>(i);
        }
        return defaultValue;
    }
    template <class T>
    static int FindIndexOfItem(const std::vector<T>* list, const T& item, int defaultValue) {
        // A null list counts as one that does not hold the item.
        return list ? FindIndexOfItem(std::span<const T>(*list), item, defaultValue) : defaultValue;
    }
    // The entry countFromLast places before the last.
    template <class T>
    static const T* GetTailElement(std::span<const T> array, int countFromLast) {
        // With four entries, 0 gives index 3 and 3 gives index 0, while 4 is refused. An empty
        // array refuses any count, so the subtraction below cannot wrap around.
        if (countFromLast < 0 || static_cast<std::size_t>(countFromLast) >= array.size())
            return Missing<T>("GetTailElement");
        return &array[array.size() - 1 - static_cast<std::size_t>(countFromLast)];
    }
    // A null array counts as empty. Space for both parts is reserved first, so the inserts do not
    // reallocate.
    template <class T>
    static std::vector<T> AppendArray(const std::vector<T>* array, std::span<const T> newArray) {
        std::vector<T> out;
        out.reserve((array ? array->size() : 0) + newArray.size());
        if (array)
            out.insert(out.end(), array->begin(), array->end());
        out.insert(out.end(), newArray.begin(), newArray.end());
        return out;
    }
    template <class T>
    static std::vector<T> AppendElement(const std::vector<T>* array, const T& newElement) {
        std::vector<T> out = array ? *array : std::vector<T>{};
        out.push_back(newElement);
        return out;
    }
    // Removes only the first match: taking 2 from {2, 5, 2} leaves {5, 2}. A null array gives
    // nullopt, which keeps it apart from an empty result; an element that is not found gives an
    // unchanged copy.
    template <class T>
    static std::optional<std::vector<T>> RemoveElement(const std::vector<T>* array,
                                                       const T& existingElement) {
        if (!array)
            return std::nullopt;
        std::vector<T> out = *array;
        if (auto it = std::find(out.begin(), out.end(), existingElement); it != out.end())
            out.erase(it);
        return out;
    }
    template <class T>
    static const T* RandomElement(std::span<const T> array,
                                  engine::Random& random = engine::GlobalRandom()) {
        // An empty array has no index to draw, so it is refused before Range is called.
        if (array.empty())
            return Missing<T>("RandomElement");
        return &array[static_cast<std::size_t>(random.Range(0, static_cast<int>(array.size())))];
    }

private:
    // Shared failure path of the lookups: it logs the helper's name and returns null, which
    // callers must check before dereferencing.
    template <class T>
    static const T* Missing(const char* what) {
        engine::Log::Error("{0}: the array has no such entry", what);
        return nullptr;
    }
};

// The searches return null when nothing matches.
struct TransformExtensions {
    // The child (or child path) named `name`, else the first match below each child in turn.
    static engine::Transform* FindChildRecursive(const engine::Transform& parent,
                                                 std::string_view name);
    // Depth first: the first transform whose name contains `name`, ignoring case.
    static engine::Transform* FindChildRecursiveContains(const engine::Transform& parent,
                                                         std::string_view name);
    static void ResetScalePositionRotation(engine::Transform& transform);
};

// Results in a shared scratch vector: main thread only.
struct VectorExtensions {
    // GetXZ and GetOnYPlane share one scratch vector, so copy the first result before calling
    // either again; two references held together would show the same values.
    static const engine::Vec3& GetXZ(const engine::Vec3& v);
    static const engine::Vec2& GetXZVec2(const engine::Vec3& v);
    static const engine::Vec3& GetOnYPlane(const engine::Vec3& v, float y);
    // Exact comparison with no tolerance: values that differ by a rounding error are unequal, and
    // so is a vector holding NaN, even to itself.
    static bool FastVectorCompare(const engine::Vec3& a, const engine::Vec3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

struct SceneObjectExtensions {
    static void SetLayerRecursive(engine::GameObject& object, int layer);
    static void SetLayerAndTagRecursive(engine::GameObject& object, int layer,
                                        std::string_view tag);
    static void SetTagRecursive(engine::GameObject& object, int layer, std::string_view tag);
};

struct LayerMaskExtensions {
    // Bit (layer mod 32), the remainder taken non-negative, so layer 32 is layer 0 and -1 is 31.
    static bool ContainsLayer(engine::LayerMask mask, int layer) {
        // The % operator keeps the sign in C++, so -1 % 32 is -1; adding 32 and reducing again
        // gives 31. A negative shift count would be undefined.
        const int bit = ((layer % 32) + 32) % 32;
        return (mask & (1u << bit)) != 0;
    }
};

struct IntRange {
    // The limits are stored as given, without checking their order. Since the maximum is excluded,
    // IntRange(1, 4) can give 1, 2 or 3.
    IntRange(int min_inclusive, int max_exclusive)
        : minInclusive(min_inclusive), maxExclusive(max_exclusive) {}
    int minInclusive;
    int maxExclusive;
    // minInclusive when the range is empty.
    int GetRandom(engine::Random& random = engine::GlobalRandom()) const {
        return random.Range(minInclusive, maxExclusive);
    }
};

struct EaseDefinition {
    engine::Ease _ease = engine::Ease::OutQuad;
    float _time = 0.5f;
    engine::Ease EaseType() const { return _ease; }
    float Time() const { return _time; }
};

// The defaults differ from those of EaseDefinition (0.3 and InOutQuad here, 0.5 and OutQuad
// there), so replacing one record with the other changes the motion unless both values are set.
struct TweenSettings {
    float duration = 0.3f;
    engine::Ease ease = engine::Ease::InOutQuad;
    bool ignoreTimeScale = false;
};

}  // namespace com::kestrune::utils
