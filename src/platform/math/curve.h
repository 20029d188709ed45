#pragma once

// A keyed 1D curve for tuning data: speed over time, grip over slip angle, fade-ins.

#include <initializer_list>
#include <vector>

namespace engine {

// Tangents are slopes (value per unit of time). An infinite tangent on either side of a
// segment makes it a step that holds the left key's value.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; a key that AddKey would refuse is dropped.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    // A straight line between the two keys. With t0 == t1 it is one key holding v0.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-shape with flat ends between the two keys. With t0 == t1 it is one key holding v0.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // A flat line at value from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);

    // The value at time t: cubic Hermite between the surrounding keys, the first or last key's
    // value outside them, 0 with no keys. Does not allocate.
    float Evaluate(float t) const;

    // Inserts in time order and returns the key's index, or -1 if a key already has that time
    // (or, with a warning, if the time is not finite).
    int AddKey(const Keyframe& key);
    // A key with flat tangents.
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    // Replaces key index and re-sorts; returns its new index. If another key already has the
    // new time, the key keeps its old time (so dragging in an editor cannot merge keys).
    // Returns -1, with a warning and no change, for a bad index or a time that is not finite.
    int MoveKey(int index, const Keyframe& key);
    // Returns false, with a warning, for a bad index.
    bool RemoveKey(int index);

    // Sets both tangents of key index to one slope blended from the slopes of its two segments:
    // weight -1 takes the incoming one, 1 the outgoing one, 0 their average. An end key takes
    // its one segment's slope.
    void SmoothTangents(int index, float weight = 0.0f);

    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }

private:
    bool ValidIndex(int index, const char* caller) const;

    std::vector<Keyframe> keys_;
};

}  // namespace engine
