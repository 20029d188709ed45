#include "platform/ui/widgets/layout_utility.h"

#include <climits>

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets/layout_element.h"

namespace engine::layout_utility {

namespace {

enum class Property { Min, Preferred, Flexible };

float FromSource(const LayoutSource& s, Property p, int axis) {
    switch (p) {
        case Property::Min:
            return axis == 0 ? s.minWidth() : s.minHeight();
        case Property::Preferred:
            return axis == 0 ? s.preferredWidth() : s.preferredHeight();
        case Property::Flexible:
            return axis == 0 ? s.flexibleWidth() : s.flexibleHeight();
    }
    return -1;
}

float FromImage(const Image& image, Property p, int axis) {
    if (p != Property::Preferred)
        return p == Property::Min ? 0.0f : -1.0f;
    const Sprite* sprite = image.sprite();
    if (!sprite)
        return 0;
    // A sliced image needs only its borders; a simple or filled one wants the whole sprite.
    if (image.type() == ImageType::Sliced) {
        const Vec4 b = sprite->border();
        return (axis == 0 ? b.x + b.z : b.y + b.w) * image.pixelsPerUnitMultiplier();
    }
    const Vec2 size = image.NativeSize();
    return axis == 0 ? size.x : size.y;
}

float FromText(const TextGraphic& text, Property p, int axis) {
    if (p != Property::Preferred)
        return p == Property::Min ? 0.0f : -1.0f;
    return axis == 0 ? text.preferredWidth() : text.preferredHeight();
}

float GetProperty(const RectTransform& rect, Property p, int axis, float fallback) {
    float best = fallback;
    int best_priority = INT_MIN;
    for (const auto& c : rect.gameObject().Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        float value;
        int priority = 0;
        if (auto* source = dynamic_cast<const LayoutSource*>(c.get())) {
            value = FromSource(*source, p, axis);
            priority = source->layoutPriority();
        } else if (auto* text = dynamic_cast<const TextGraphic*>(c.get())) {
            value = FromText(*text, p, axis);
        } else if (auto* image = dynamic_cast<const Image*>(c.get())) {
            value = FromImage(*image, p, axis);
        } else {
            continue;
        }
        if (value < 0)
            continue;
        if (priority > best_priority) {
            best = value;
            best_priority = priority;
        } else if (priority == best_priority && value > best) {
            best = value;
        }
    }
    return best;
}

}  // namespace

float GetMinSize(const RectTransform& rect, int axis) {
    return GetProperty(rect, Property::Min, axis, 0);
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    const float min = GetProperty(rect, Property::Min, axis, 0);
    const float preferred = GetProperty(rect, Property::Preferred, axis, 0);
    return preferred > min ? preferred : min;
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetProperty(rect, Property::Flexible, axis, 0);
}

bool TakesPartInLayout(const GameObject& object) {
    if (!object.activeInHierarchy() || !object.GetComponent<RectTransform>())
        return false;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (auto* element = dynamic_cast<const LayoutElement*>(c.get());
            element && element->ignoreLayout()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine::layout_utility
