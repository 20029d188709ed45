#pragma once

#include <cstdint>
#include <string>

#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;

// One authored value kept as text, read and written through the view of the kind wanted; there
// is no kind tag. A view that cannot read the text gives the kind's zero. Numbers are written
// and read the same in every locale: floats and doubles in their shortest text that reads back
// as the same value, integers in decimal over the whole text (0 when it overflows). Colours and
// vectors are JSON objects with one member per component ({"r", "g", "b", "a"},
// {"x", "y", "z", "w"}); a member missing reads as 0, a member that is not a number (or not a
// whole number in range, for the integer vectors) makes the whole value read as zeros.
class SerializedValue {
public:
    std::string _serializedValue;

    const std::string& serializedValue() const { return _serializedValue; }
    void SetSerializedValue(std::string text) { _serializedValue = std::move(text); }

    bool BoolValue() const;
    void SetBoolValue(bool v);
    std::int32_t IntValue() const;
    void SetIntValue(std::int32_t v);
    std::int64_t LongValue() const;
    void SetLongValue(std::int64_t v);
    float FloatValue() const;
    void SetFloatValue(float v);
    double DoubleValue() const;
    void SetDoubleValue(double v);
    engine::Color ColorValue() const;
    void SetColorValue(engine::Color v);
    engine::Vec2 Vector2Value() const;
    void SetVector2Value(engine::Vec2 v);
    engine::Vec3 Vector3Value() const;
    void SetVector3Value(engine::Vec3 v);
    engine::Vec4 Vector4Value() const;
    void SetVector4Value(engine::Vec4 v);
    Vector2Int Vector2IntValue() const;
    void SetVector2IntValue(Vector2Int v);
    Vector3Int Vector3IntValue() const;
    void SetVector3IntValue(Vector3Int v);
    const std::string& StringValue() const { return _serializedValue; }
    void SetStringValue(std::string v) { _serializedValue = std::move(v); }

    static void Reflect(engine::TypeBuilder<SerializedValue>& t);
};

// Registers the three records and their read and write hooks for data files.
void RegisterSerializedValueTypes();

}  // namespace com::kestrune::ui
