#pragma once

// Named shader values (by interned id): what materials, property blocks and the global table
// hold. Small and searched linearly: a material has a handful of properties.

#include <memory>
#include <span>
#include <vector>

#include "platform/math/types.h"

namespace engine {

class Texture;

enum class PropertyType { Float, Color, Vector, Texture, Matrix };

struct PropertyValue {
    int id = -1;
    PropertyType type = PropertyType::Float;
    Vec4 vector{0};  // x alone for floats; rgba for colours
    Mat4 matrix{1};
    std::shared_ptr<Texture> texture;
};

class PropertySheet {
public:
    void SetFloat(int id, float value) {
        Slot(id, PropertyType::Float).vector = Vec4(value, 0, 0, 0);
    }
    void SetColor(int id, Color c) {
        Slot(id, PropertyType::Color).vector = Vec4(c.r, c.g, c.b, c.a);
    }
    void SetVector(int id, Vec4 v) { Slot(id, PropertyType::Vector).vector = v; }
    void SetMatrix(int id, const Mat4& m) { Slot(id, PropertyType::Matrix).matrix = m; }
    void SetTexture(int id, std::shared_ptr<Texture> t) {
        Slot(id, PropertyType::Texture).texture = std::move(t);
    }

    const PropertyValue* Find(int id) const {
        for (const PropertyValue& v : values_) {
            if (v.id == id)
                return &v;
        }
        return nullptr;
    }
    bool Remove(int id);
    void Clear() { values_.clear(); }
    bool empty() const { return values_.empty(); }
    std::span<const PropertyValue> values() const { return values_; }

private:
    PropertyValue& Slot(int id, PropertyType type);

    std::vector<PropertyValue> values_;
};

}  // namespace engine
