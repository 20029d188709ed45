#include "platform/render/property_sheet.h"

#include <algorithm>

#include "platform/render/texture.h"

namespace engine {

PropertyValue& PropertySheet::Slot(int id, PropertyType type) {
    for (PropertyValue& v : values_) {
        if (v.id == id) {
            // A property changes type only when set as another type; clear what no longer fits.
            if (v.type != type && type != PropertyType::Texture)
                v.texture.reset();
            v.type = type;
            return v;
        }
    }
    PropertyValue& v = values_.emplace_back();
    v.id = id;
    v.type = type;
    return v;
}

bool PropertySheet::Remove(int id) {
    const auto it = std::find_if(values_.begin(), values_.end(),
                                 [id](const PropertyValue& v) { return v.id == id; });
    if (it == values_.end())
        return false;
    values_.erase(it);
    return true;
}

}  // namespace engine
