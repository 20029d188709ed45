/*
 * Stores an animation curve as keys and evaluates it with cubic Hermite segments between them. The
 * constructors, factories and MoveKey all insert through AddKey, which keeps keys_ sorted by time
 * with no two keys at the same time. Evaluate's binary search and the slope divisions depend on
 * that order.
 */
#include "platform/math/curve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Needs two different key times, or it would divide by zero; neighbours in keys_ satisfy this.
float SegmentSlope(const Keyframe& a, const Keyframe& b) {
    return (b.value - a.value) / (b.time - a.time);
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    // Inserting one by one keeps the first key given at a time, like AddKey; curves are short.
    keys_.reserve(keys.size());
    for (const Keyframe& key : keys)
        AddKey(key);
}

// Equal times leave no span to slope over, so the result is a single key holding v0. Times given
// in reverse still work, as the constructor sorts the keys and the slope comes out the same.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1)
        return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1)
        return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty())
        return 0.0f;
    // Written so that a NaN time lands here rather than past the end of the keys.
    if (!(t > keys_.front().time))
        return keys_.front().value;
    if (t >= keys_.back().time)
        return keys_.back().value;

    // The checks above leave t strictly between the first and last key times, so the search finds
    // neither begin() nor end(), and both neighbours exist.
    const auto right = std::upper_bound(
        keys_.begin(), keys_.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    // A tangent that is not finite on either side makes the segment a step: it holds the left
    // value until the next key's time.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;

    const float span = k1.time - k0.time;
    const float s = (t - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite basis; tangents are per unit time, so scale them to the segment.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // With keys (0, 0) and (2, 10) and flat tangents, t = 0.5 gives s = 0.25 and h01 = 0.15625, so
    // the result is 1.5625; at t = 1 it is 5.
    return h00 * k0.value + h10 * k0.outTangent * span + h01 * k1.value + h11 * k1.inTangent * span;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time compares false with everything and would break the sorted order that the searches
    // need.
    if (!std::isfinite(key.time)) {
        Log::Warning("AnimationCurve::AddKey: key time {0} is not a finite number", key.time);
        return -1;
    }
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    // Two keys at one time would make a zero-length segment.
    if (at != keys_.end() && at->time == key.time)
        return -1;
    const auto index = at - keys_.begin();  // before insert, which may reallocate
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (!ValidIndex(index, "MoveKey"))
        return -1;
    if (!std::isfinite(key.time)) {
        Log::Warning("AnimationCurve::MoveKey: key time {0} is not a finite number", key.time);
        return -1;
    }
    // If another key already sits at the requested time, the moved key keeps its old time but
    // takes the new value and tangents. That time is free once the key is erased, so AddKey cannot
    // refuse it.
    Keyframe moved = key;
    for (int i = 0; i < Length(); ++i) {
        if (i != index && keys_[i].time == key.time)
            moved.time = keys_[index].time;
    }
    keys_.erase(keys_.begin() + index);
    // The index may change: with keys at 0, 1 and 2, moving the first to 1.5 returns 1.
    return AddKey(moved);
}

bool AnimationCurve::RemoveKey(int index) {
    if (!ValidIndex(index, "RemoveKey"))
        return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (!ValidIndex(index, "SmoothTangents"))
        return;
    Keyframe& key = keys_[index];
    const bool has_left = index > 0;
    const bool has_right = index + 1 < Length();
    float slope = 0.0f;
    if (has_left && has_right) {
        const float in = SegmentSlope(keys_[index - 1], key);
        const float out = SegmentSlope(key, keys_[index + 1]);
        const float w = std::clamp(weight, -1.0f, 1.0f);
        // Weight 0 averages both slopes, -1 takes only the left one and 1 only the right. Slopes 2
        // and 6 with weight 0.5 give 0.25 * 2 + 0.75 * 6 = 5.
        slope = 0.5f * (1.0f - w) * in + 0.5f * (1.0f + w) * out;
    } else if (has_left) {
        slope = SegmentSlope(keys_[index - 1], key);
    } else if (has_right) {
        slope = SegmentSlope(key, keys_[index + 1]);
    }
    // Equal tangents on both sides leave no corner at the key. A lone key has no neighbours and
    // gets a flat slope of 0.
    key.inTangent = slope;
    key.outTangent = slope;
}

bool AnimationCurve::ValidIndex(int index, const char* caller) const {
    if (index >= 0 && index < Length())
        return true;
    Log::Warning("AnimationCurve::{0}: key index {1} is out of range (the curve has {2} keys)",
                 caller, index, Length());
    return false;
}

}  // namespace engine
