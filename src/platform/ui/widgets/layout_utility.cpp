/*
 * Answers two questions for the layout code: what sizes an object asks for, and which layout roles
 * a component has. GetSizes goes through an object's active components, takes minimum, preferred
 * and flexible values from layout sources, texts and images, and lets priority settle each of the
 * three separately. RolesOf maps a component to its layout interfaces, and both the size reading
 * and the participation test depend on it. Nothing is cached here, so each call looks at the
 * components afresh.
 */
#include "platform/ui/widgets/layout_utility.h"

#include <climits>

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/layout_rebuilder.h"

namespace engine::layout_utility {

namespace {

// The order matters: GetSizes casts 0, 1 and 2 to these values and reads its array in the same
// order.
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
    // Negative, which Offer takes as no opinion.
    return -1;
}

float FromImage(const Image& image, Property p, int axis) {
    // A minimum of 0 is a real offer at priority 0 and outranks a source of lower priority, while
    // -1 for flexible leaves that size to others.
    if (p != Property::Preferred)
        return p == Property::Min ? 0.0f : -1.0f;
    const Sprite* sprite = image.sprite();
    if (!sprite)
        return 0;
    // A sliced image needs only its borders; a simple or filled one wants the whole sprite.
    if (image.type() == ImageType::Sliced) {
        // The x and z borders lie on the horizontal axis, y and w on the vertical one.
        const Vec4 b = sprite->border();
        return (axis == 0 ? b.x + b.z : b.y + b.w) * image.pixelsPerUnitMultiplier();
    }
    const Vec2 size = image.NativeSize();
    return axis == 0 ? size.x : size.y;
}

float FromText(const TextGraphic& text, Property p, int axis) {
    // Texts ask for a preferred size only; minimum and flexible are answered as for images.
    if (p != Property::Preferred)
        return p == Property::Min ? 0.0f : -1.0f;
    return axis == 0 ? text.preferredWidth() : text.preferredHeight();
}

// One source's say: its value and priority; values below 0 have none.
struct Best {
    float value;
    int priority = INT_MIN;
    // A higher priority replaces the value even when its own is smaller; at equal priority the
    // larger value stays. Offers of 30 at priority 0, 20 at priority 1 and 50 at priority 0 end
    // with 20.
    void Offer(float v, int p) {
        if (v < 0)
            return;
        if (p > priority) {
            value = v;
            priority = p;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
};

}  // namespace

// Roles the component does not have stay null. It does not look at whether the component is
// enabled; callers test that themselves.
LayoutRoles RolesOf(Component& component) {
    LayoutRoles roles;
    const TypeInfo& type = component.Type();
    if (!type.IsRegistered()) {
        // LayoutSource is not derived from Component, so without type information only a
        // dynamic_cast can get from one to the other.
        roles.source = dynamic_cast<LayoutSource*>(&component);
        roles.controller = dynamic_cast<LayoutController*>(&component);
        roles.element = dynamic_cast<LayoutElement*>(&component);
        roles.group = dynamic_cast<LayoutGroup*>(&component);
        return roles;
    }
    // A registered base chain is the C++ one, so these casts are exact.
    if (type.IsA(TypeOf<LayoutElement>())) {
        auto* element = static_cast<LayoutElement*>(&component);
        roles.element = element;
        // The conversion goes through the concrete class, which lets the compiler adjust the
        // pointer to the LayoutSource base. A registered type that is neither a LayoutElement nor
        // a LayoutGroup gets no source role here, so a new kind of source needs its own branch.
        roles.source = element;
    } else if (type.IsA(TypeOf<LayoutController>())) {
        roles.controller = static_cast<LayoutController*>(&component);
        if (type.IsA(TypeOf<LayoutGroup>())) {
            auto* group = static_cast<LayoutGroup*>(&component);
            roles.group = group;
            roles.source = group;
        }
    }
    return roles;
}

LayoutSizes GetSizes(const RectTransform& rect, int axis) {
    // The starting 0 is the result when nobody makes an offer. The three sizes are contested
    // separately, so the minimum can come from a layout element while the preferred size comes
    // from a text.
    Best min{0};
    Best preferred{0};
    Best flexible{0};
    for (const auto& c : rect.gameObject().Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        const Component* component = c.get();
        // The object's own RectTransform is always there and never a source.
        if (component == &rect)
            continue;
        // Texts and images compete at priority 0, the same as layout groups; only the source
        // branch changes it.
        int priority = 0;
        float values[3];
        // Exact core types first: most components on UI objects are these.
        const TypeInfo* type = &component->Type();
        if (type == &TypeOf<Text>() || type == &TypeOf<TextLabel>()) {
            const auto& text = static_cast<const TextGraphic&>(*component);
            for (int p = 0; p < 3; ++p)
                values[p] = FromText(text, static_cast<Property>(p), axis);
        } else if (type == &TypeOf<Image>()) {
            const auto& image = static_cast<const Image&>(*component);
            for (int p = 0; p < 3; ++p)
                values[p] = FromImage(image, static_cast<Property>(p), axis);
        } else if (LayoutSource* source = RolesOf(const_cast<Component&>(*component)).source) {
            priority = source->layoutPriority();
            for (int p = 0; p < 3; ++p)
                values[p] = FromSource(*source, static_cast<Property>(p), axis);
        } else if (!type->IsRegistered()) {
            // Graphics of other kinds (a derived text or image) are only known by a cast.
            if (auto* text = dynamic_cast<const TextGraphic*>(component)) {
                for (int p = 0; p < 3; ++p)
                    values[p] = FromText(*text, static_cast<Property>(p), axis);
            } else if (auto* image = dynamic_cast<const Image*>(component)) {
                for (int p = 0; p < 3; ++p)
                    values[p] = FromImage(*image, static_cast<Property>(p), axis);
            } else {
                // Skips the offers below, as values has not been filled for this component.
                continue;
            }
        } else if (type->IsA(TypeOf<TextGraphic>())) {
            const auto& text = static_cast<const TextGraphic&>(*component);
            for (int p = 0; p < 3; ++p)
                values[p] = FromText(text, static_cast<Property>(p), axis);
        } else if (type->IsA(TypeOf<Image>())) {
            const auto& image = static_cast<const Image&>(*component);
            for (int p = 0; p < 3; ++p)
                values[p] = FromImage(image, static_cast<Property>(p), axis);
        } else {
            continue;
        }
        min.Offer(values[0], priority);
        preferred.Offer(values[1], priority);
        flexible.Offer(values[2], priority);
    }
    LayoutSizes sizes;
    sizes.min = min.value;
    // Different components may win the two sizes, so preferred can come out below the minimum. A
    // minimum of 50 and a preferred size of 30 are reported as 50 and 50, which the layout groups
    // rely on when they interpolate between the two.
    sizes.preferred = preferred.value > min.value ? preferred.value : min.value;
    sizes.flexible = flexible.value;
    return sizes;
}

// Each of these three walks all components for a single number; a caller that needs more than one
// size does better with GetSizes.
float GetMinSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).min;
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).preferred;
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).flexible;
}
bool TakesPartInLayout(const GameObject& object) {
    if (!object.activeInHierarchy() || !object.GetComponent<RectTransform>())
        return false;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        // One enabled element that ignores layout is enough to take the object out, whatever its
        // other components say.
        if (const LayoutElement* element = RolesOf(*c).element; element && element->ignoreLayout())
            return false;
    }
    return true;
}

}  // namespace engine::layout_utility
