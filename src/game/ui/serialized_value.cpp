/*
 * Holds one value of any supported kind as a single string and converts it at each access. Setters
 * write numbers as plain text and colours and vectors as JSON objects; getters parse that text
 * again and fall back to false or zero when it doesn't fit. The kind that was written is not
 * recorded, so callers have to read with a getter that suits the setter. The templates at the top
 * do the conversions for all the number, colour and vector accessors, without using the locale.
 */
#include "game/ui/serialized_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/ui/serializable_method_info.h"
#include "game/ui/serializable_type.h"
#include "platform/serialize/serialization_callbacks.h"

namespace com::kestrune::ui {

namespace {

// The result is a view into the caller's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// The whole text (surrounding white space aside) as a number of type T; none when any of it is
// left over, it overflows, or there is nothing. std::from_chars never looks at the locale.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    text = Trim(text);
    // std::from_chars accepts no leading plus, so one is dropped: "+5" reads as 5. "+-5" keeps its
    // plus and is therefore refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing `end` refuses partial matches: for an integer T, "3.5" stops at the point and
    // gives none, not 3.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Without a precision argument std::to_chars gives the shortest text that reads back as the same
// floating-point value, so 0.1f becomes "0.1" and 2.0f becomes "2".
template <class T>
std::string NumberText(T value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// {"a": 1, "b": 2}: the members in order; text without the locale.
template <class T, std::size_t N>
std::string JsonObject(const std::array<const char*, N>& names, const std::array<T, N>& values) {
    // Names go in unescaped, so they must be plain identifiers. The colour (1, 0.5, 0, 1) gives
    // {"r":1,"g":0.5,"b":0,"a":1}.
    std::string out = "{";
    for (std::size_t i = 0; i < N; ++i) {
        out += i ? ",\"" : "\"";
        out += names[i];
        out += "\":";
        out += NumberText(values[i]);
    }
    return out + "}";
}

// The members as floats; a missing member reads 0; none when the text is not a JSON object or
// a member is not a number within a float.
template <std::size_t N>
std::optional<std::array<float, N>> ReadFloats(const std::string& text,
                                               const std::array<const char*, N>& names) {
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto it = j.find(names[i]);
        if (it == j.end())
            continue;
        if (!it->is_number())
            return std::nullopt;
        const double v = it->template get<double>();
        // The range is tested as a double, because converting a value outside float's range is
        // undefined. A member of 1e39 makes the whole read fail.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return std::nullopt;
        out[i] = static_cast<float>(v);
    }
    return out;
}

// Follows the rules of ReadFloats but takes only JSON integers: 2 is accepted, 2.0 is not.
template <std::size_t N>
std::optional<std::array<int, N>> ReadInts(const std::string& text,
                                           const std::array<const char*, N>& names) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto it = j.find(names[i]);
        if (it == j.end())
            continue;
        std::int64_t v = 0;
        // Tested first because is_number_integer is also true for unsigned numbers, and a very
        // large one would not fit the signed 64-bit read below.
        if (it->is_number_unsigned()) {
            const auto u = it->template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return std::nullopt;
            v = static_cast<std::int64_t>(u);
        } else if (it->is_number_integer()) {
            v = it->template get<std::int64_t>();
        } else {
            return std::nullopt;
        }
        // Matters for the signed branch: -3000000000 fits 64 bits but not an int.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        out[i] = static_cast<int>(v);
    }
    return out;
}

// Position links a name to its value: index i here is index i in the arrays the accessors build
// and unpack. The names are also part of the kept text, so after a rename the old member would
// read as 0.
constexpr std::array<const char*, 4> kColor = {"r", "g", "b", "a"};
constexpr std::array<const char*, 2> kXY = {"x", "y"};
constexpr std::array<const char*, 3> kXYZ = {"x", "y", "z"};
constexpr std::array<const char*, 4> kXYZW = {"x", "y", "z", "w"};

}  // namespace

void SerializedValue::Reflect(engine::TypeBuilder<SerializedValue>& t) {
    t.Name("SerializedValue").Namespace("com.kestrune.ui");
    t.Field("_serializedValue", &SerializedValue::_serializedValue);
}

// `word` must be lower case, since only the kept text is folded. " TRUE " gives true; "1", "yes"
// and empty text give false.
bool SerializedValue::BoolValue() const {
    const std::string_view text = Trim(_serializedValue);
    auto same = [&](std::string_view word) {
        if (text.size() != word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = text[i];
            if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != word[i])
                return false;
        }
        return true;
    };
    return same("true");
}

void SerializedValue::SetBoolValue(bool v) {
    _serializedValue = v ? "True" : "False";
}

// Text that is not a whole 32-bit integer gives 0 and is not clamped or rounded: "2147483648" and
// "3.5" both read as 0.
std::int32_t SerializedValue::IntValue() const {
    return ParseWhole<std::int32_t>(_serializedValue).value_or(0);
}

void SerializedValue::SetIntValue(std::int32_t v) {
    _serializedValue = NumberText(v);
}

// The wider range matters for text such as "3000000000", which reads correctly here but as 0
// through IntValue.
std::int64_t SerializedValue::LongValue() const {
    return ParseWhole<std::int64_t>(_serializedValue).value_or(0);
}

void SerializedValue::SetLongValue(std::int64_t v) {
    _serializedValue = NumberText(v);
}

// A value too large for a float, such as "1e50", gives 0 here, while DoubleValue can still read
// it.
float SerializedValue::FloatValue() const {
    return ParseWhole<float>(_serializedValue).value_or(0.0f);
}

void SerializedValue::SetFloatValue(float v) {
    _serializedValue = NumberText(v);
}

double SerializedValue::DoubleValue() const {
    return ParseWhole<double>(_serializedValue).value_or(0.0);
}

void SerializedValue::SetDoubleValue(double v) {
    _serializedValue = NumberText(v);
}

// Unreadable text gives 0 in all four channels, alpha included, and a missing "a" also reads as 0,
// not as opaque.
engine::Color SerializedValue::ColorValue() const {
    const auto v = ReadFloats(_serializedValue, kColor).value_or(std::array<float, 4>{});
    return {v[0], v[1], v[2], v[3]};
}

void SerializedValue::SetColorValue(engine::Color v) {
    _serializedValue = JsonObject(kColor, std::array<float, 4>{v.r, v.g, v.b, v.a});
}

engine::Vec2 SerializedValue::Vector2Value() const {
    const auto v = ReadFloats(_serializedValue, kXY).value_or(std::array<float, 2>{});
    return {v[0], v[1]};
}

void SerializedValue::SetVector2Value(engine::Vec2 v) {
    _serializedValue = JsonObject(kXY, std::array<float, 2>{v.x, v.y});
}

// Members are looked up by name, so text written by SetVector2Value reads here with z = 0, and
// Vector2Value ignores the z of text written by SetVector3Value.
engine::Vec3 SerializedValue::Vector3Value() const {
    const auto v = ReadFloats(_serializedValue, kXYZ).value_or(std::array<float, 3>{});
    return {v[0], v[1], v[2]};
}

void SerializedValue::SetVector3Value(engine::Vec3 v) {
    _serializedValue = JsonObject(kXYZ, std::array<float, 3>{v.x, v.y, v.z});
}

engine::Vec4 SerializedValue::Vector4Value() const {
    const auto v = ReadFloats(_serializedValue, kXYZW).value_or(std::array<float, 4>{});
    return {v[0], v[1], v[2], v[3]};
}

void SerializedValue::SetVector4Value(engine::Vec4 v) {
    _serializedValue = JsonObject(kXYZW, std::array<float, 4>{v.x, v.y, v.z, v.w});
}

// One unsuitable member discards the whole vector: {"x":1.5,"y":2} gives (0, 0), not (0, 2).
Vector2Int SerializedValue::Vector2IntValue() const {
    const auto v = ReadInts(_serializedValue, kXY).value_or(std::array<int, 2>{});
    return {v[0], v[1]};
}

void SerializedValue::SetVector2IntValue(Vector2Int v) {
    _serializedValue = JsonObject(kXY, std::array<int, 2>{v.x, v.y});
}

Vector3Int SerializedValue::Vector3IntValue() const {
    const auto v = ReadInts(_serializedValue, kXYZ).value_or(std::array<int, 3>{});
    return {v[0], v[1], v[2]};
}

void SerializedValue::SetVector3IntValue(Vector3Int v) {
    _serializedValue = JsonObject(kXYZ, std::array<int, 3>{v.x, v.y, v.z});
}

// SerializedValue needs no callbacks because its string is already the kept form. The other two
// hold pointers that must be turned into kept fields before writing and found again after reading;
// a method is looked up through its nested SerializableType, which has to be resolved by then.
void RegisterSerializedValueTypes() {
    engine::RegisterTypes<SerializedValue, SerializableType, SerializableMethodInfo>();
    engine::RegisterSerializationCallbacks<SerializableType>();
    engine::RegisterSerializationCallbacks<SerializableMethodInfo>();
}

}  // namespace com::kestrune::ui
