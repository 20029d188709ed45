/*
 * Converts vectors, rotations, colours and animation curves between JSON and the engine's types.
 * MathValueIoList pairs each type with a reader and a writer that take untyped pointers, so each
 * function must be listed under the type it casts to. The readers parse into locals and write the
 * destination only once the whole value is accepted; a refused value is logged through the context
 * and leaves the target as it was.
 */
#include "platform/serialize/math_io.h"

#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/math/curve.h"
#include "platform/math/rotation.h"
#include "platform/math/types.h"
#include "platform/serialize/data_json.h"

namespace engine {

using nlohmann::json;

namespace {

// Reads n numbers from a JSON array of exactly n numbers, each within a float's range; with
// check_range false it only checks the shape and writes nothing.
bool Numbers(const json& j, std::size_t n, float* out, bool check_range = true) {
    // The exact length tells the accepted forms apart, such as Euler angles from a quaternion, so
    // longer lists are not cut short.
    if (!j.is_array() || j.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        // The range is tested on the double, before narrowing: 1e39 is a valid double but above
        // FLT_MAX. On failure, out may already hold the leading numbers, so callers pass scratch
        // storage.
        if (!j[i].is_number() || (check_range && std::fabs(j[i].get<double>()) > FLT_MAX))
            return false;
        if (check_range)
            out[i] = j[i].get<float>();
    }
    return true;
}

template <int N>
bool ReadVector(const json& j, void* destination, LoadContext& context) {
    float v[N];
    if (!Numbers(j, N, v)) {
        // This second pass only picks the message: [1, 1e39] has the right shape and is reported
        // as out of range, while [1, "a"] fails again and gets the shape message below.
        if (Numbers(j, N, v, false)) {
            context.Error(DescribeValue(j) + " holds a number out of range of a float");
            return false;
        }
        context.Error("expected a list of " + std::to_string(N) + " numbers, got " +
                      DescribeValue(j));
        return false;
    }
    auto* out = static_cast<glm::vec<N, float>*>(destination);
    for (int i = 0; i < N; ++i)
        (*out)[i] = v[i];
    return true;
}

template <int N>
void WriteVector(const void* source, json& out) {
    const auto& v = *static_cast<const glm::vec<N, float>*>(source);
    out = json::array();
    for (int i = 0; i < N; ++i)
        out.push_back(v[i]);
}

bool ReadRotation(const json& j, void* destination, LoadContext& context) {
    float v[4];
    auto* out = static_cast<Quat*>(destination);
    if (Numbers(j, 3, v)) {
        *out = Euler(v[0], v[1], v[2]);
        return true;
    }
    if (Numbers(j, 4, v)) {
        // The file puts w last but the constructor takes it first, so [0, 0, 0, 1] becomes Quat(1,
        // 0, 0, 0).
        const Quat q(v[3], v[0], v[1], v[2]);
        // Normalizing divides by the length, so a length near zero has no usable direction. Other
        // lengths are accepted and scaled to 1: [0, 0, 0, 2] gives the same rotation as [0, 0, 0,
        // 1].
        if (glm::length(q) < 1e-6f) {
            context.Error("a rotation cannot be all zeros");
            return false;
        }
        *out = glm::normalize(q);
        return true;
    }
    context.Error("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " +
                  DescribeValue(j));
    return false;
}

void WriteRotation(const void* source, json& out) {
    const Vec3 e = EulerAngles(*static_cast<const Quat*>(source));
    out = json::array({e.x, e.y, e.z});
}

bool ReadColor(const json& j, void* destination, LoadContext& context) {
    auto* out = static_cast<Color*>(destination);
    if (j.is_string()) {
        Color c;
        if (!ParseHexColor(j.get<std::string>(), c)) {
            context.Error("'" + j.get<std::string>() + "' is not a colour like #RRGGBB");
            return false;
        }
        *out = c;
        return true;
    }
    // Alpha starts at 1 and the three-number form leaves it alone, so [1, 0, 0] becomes an opaque
    // red.
    float v[4] = {0, 0, 0, 1};
    if (Numbers(j, 3, v) || Numbers(j, 4, v)) {
        *out = Color{v[0], v[1], v[2], v[3]};
        return true;
    }
    context.Error("expected a colour \"#RRGGBB\" or [r, g, b, a], got " + DescribeValue(j));
    return false;
}

void WriteColor(const void* source, json& out) {
    const Color& c = *static_cast<const Color*>(source);
    out = json::array({c.r, c.g, c.b, c.a});
}

// Tries [time, value, in, out], then [time, value] with zero tangents, then the object form. It
// logs nothing, because only ReadCurve knows the index of the key.
bool ReadKey(const json& j, Keyframe& key) {
    float v[4];
    if (Numbers(j, 4, v)) {
        key = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (Numbers(j, 2, v)) {
        key = {v[0], v[1], 0, 0};
        return true;
    }
    if (!j.is_object())
        return false;
    // An absent name counts as success and leaves the float as it was, which makes the tangents
    // optional; time and value are required by the contains tests below.
    auto number = [&j](const char* name, float& out) {
        if (!j.contains(name))
            return true;
        if (!j[name].is_number() || std::fabs(j[name].get<double>()) > FLT_MAX)
            return false;
        out = j[name].get<float>();
        return true;
    };
    // Absent tangents keep what is set here, so the key must be reset before the reads.
    key = {};
    return j.contains("time") && j.contains("value") && number("time", key.time) &&
           number("value", key.value) && number("inTangent", key.inTangent) &&
           number("outTangent", key.outTangent);
}

bool ReadCurve(const json& j, void* destination, LoadContext& context) {
    // A bare list of keys is taken as well. An object without "keys" also ends up here as itself
    // and then fails the array test.
    const json* keys = j.is_object() && j.contains("keys") ? &j["keys"] : &j;
    if (!keys->is_array()) {
        context.Error("expected a curve {\"keys\": [[time, value, in, out], ...]}, got " +
                      DescribeValue(j));
        return false;
    }
    // Keys are gathered aside first, so one bad key refuses the whole curve and the old curve
    // stays.
    std::vector<Keyframe> parsed;
    parsed.reserve(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        Keyframe key;
        if (!ReadKey((*keys)[i], key)) {
            context.Error("curve key " + std::to_string(i) +
                          " is not [time, value, in, out]: " + DescribeValue((*keys)[i]));
            return false;
        }
        parsed.push_back(key);
    }
    *static_cast<AnimationCurve*>(destination) = AnimationCurve(parsed);
    return true;
}

// Each key goes out with all four numbers, even when its tangents are zero; ReadKey accepts that
// form first.
void WriteCurve(const void* source, json& out) {
    json keys = json::array();
    for (const Keyframe& k : static_cast<const AnimationCurve*>(source)->Keys()) {
        keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
    }
    out = json{{"keys", std::move(keys)}};
}

}  // namespace

std::vector<MathValueIo> MathValueIoList() {
    return {
        {&TypeOf<Vec2>(), &ReadVector<2>, &WriteVector<2>},
        {&TypeOf<Vec3>(), &ReadVector<3>, &WriteVector<3>},
        {&TypeOf<Vec4>(), &ReadVector<4>, &WriteVector<4>},
        {&TypeOf<Quat>(), &ReadRotation, &WriteRotation},
        {&TypeOf<Color>(), &ReadColor, &WriteColor},
        {&TypeOf<AnimationCurve>(), &ReadCurve, &WriteCurve},
    };
}

}  // namespace engine
