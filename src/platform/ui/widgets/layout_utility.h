#pragma once

// Reading the sizes an object reports to layouts (see layout_element.h). Axis 0 is horizontal,
// 1 vertical.

namespace engine {

class Component;
class GameObject;
class LayoutController;
class LayoutElement;
class LayoutGroup;
class LayoutSource;
class RectTransform;

namespace layout_utility {

struct LayoutSizes {
    float min = 0;
    float preferred = 0;  // at least min
    float flexible = 0;
};
// All three sizes in one look at the object's components.
LayoutSizes GetSizes(const RectTransform& rect, int axis);

float GetMinSize(const RectTransform& rect, int axis);
// At least the minimum size.
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);

// What a component is to layouts. Found from its registered type (a type compare and a walk
// of its registered bases: components on UI objects are many and a failing dynamic_cast is
// slow); only components of unregistered types are asked through casts.
struct LayoutRoles {
    LayoutSource* source = nullptr;
    LayoutController* controller = nullptr;
    LayoutElement* element = nullptr;
    LayoutGroup* group = nullptr;
};
LayoutRoles RolesOf(Component& component);

// Whether a child takes part in its parent's layout: active, with a RectTransform, and not
// ignoring layout through an enabled LayoutElement.
bool TakesPartInLayout(const GameObject& object);

}  // namespace layout_utility
}  // namespace engine
