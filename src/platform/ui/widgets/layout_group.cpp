#include "platform/ui/widgets/layout_group.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/layout_utility.h"

namespace engine {

LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : LayoutController(other),
      LayoutSource(),
      padding_(other.padding_),
      child_alignment_(other.child_alignment_) {
    children_.reserve(16);
}

RectTransform& LayoutGroup::rectTransform() const {
    return *gameObject().GetComponent<RectTransform>();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    children_.clear();
    for (Transform* child : transform().Children()) {
        GameObject& object = child->gameObject();
        if (layout_utility::TakesPartInLayout(object))
            children_.push_back(object.GetComponent<RectTransform>());
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    total_min_[axis] = min;
    total_preferred_[axis] = preferred;
    total_flexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(child_alignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float required_without_padding) const {
    const float required = required_without_padding + Padding(axis);
    const Rect r = rectTransform().rect();
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - required;
    const float start = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    return start + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetAnchorMin(Vec2(0.0f, 1.0f));
    child.SetAnchorMax(Vec2(0.0f, 1.0f));
    Vec2 size_delta = child.sizeDelta();
    size_delta[axis] = size;
    child.SetSizeDelta(size_delta);
    SetChildAlongAxis(child, axis, pos);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    child.SetAnchorMin(Vec2(0.0f, 1.0f));
    child.SetAnchorMax(Vec2(0.0f, 1.0f));
    const float size = child.sizeDelta()[axis];
    const float pivot = child.pivot()[axis];
    Vec2 p = child.anchoredPosition();
    // From the top-left corner: x grows right, y grows down.
    p[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
    child.SetAnchoredPosition(p);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis,
                                                    float& min, float& preferred,
                                                    float& flexible) const {
    const bool control = axis == 0 ? control_width_ : control_height_;
    const bool expand = axis == 0 ? force_expand_width_ : force_expand_height_;
    if (!control) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = layout_utility::GetMinSize(child, axis);
        preferred = layout_utility::GetPreferredSize(child, axis);
        flexible = layout_utility::GetFlexibleSize(child, axis);
    }
    if (expand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool is_vertical) {
    const float padding = Padding(axis);
    float total_min = padding;
    float total_preferred = padding;
    float total_flexible = 0;
    const bool across = is_vertical != (axis == 1);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, min, preferred, flexible);
        if (across) {
            total_min = std::max(min + padding, total_min);
            total_preferred = std::max(preferred + padding, total_preferred);
            total_flexible = std::max(flexible, total_flexible);
        } else {
            total_min += min + spacing_;
            total_preferred += preferred + spacing_;
            total_flexible += flexible;
        }
    }
    if (!across && !children_.empty()) {
        total_min -= spacing_;
        total_preferred -= spacing_;
    }
    total_preferred = std::max(total_min, total_preferred);
    SetLayoutInputForAxis(total_min, total_preferred, total_flexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool is_vertical) {
    const Rect r = rectTransform().rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool control = axis == 0 ? control_width_ : control_height_;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool across = is_vertical != (axis == 1);
    const float inner = size - Padding(axis);
    if (across) {
        for (RectTransform* child : children_) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, min, preferred, flexible);
            const float upper = flexible > 0 ? size : preferred;
            const float required = std::clamp(inner, min, std::max(min, upper));
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float offset = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offset);
            }
        }
        return;
    }
    const float total_min = axis == 0 ? minWidth() : minHeight();
    const float total_preferred = axis == 0 ? preferredWidth() : preferredHeight();
    const float total_flexible = axis == 0 ? flexibleWidth() : flexibleHeight();
    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float flexible_multiplier = 0;
    const float surplus = size - total_preferred;
    if (surplus > 0) {
        if (total_flexible == 0) {
            pos = GetStartOffset(axis, total_preferred - Padding(axis));
        } else if (total_flexible > 0) {
            flexible_multiplier = surplus / total_flexible;
        }
    }
    float min_max_lerp = 0;
    if (total_min != total_preferred)
        min_max_lerp = std::clamp((size - total_min) / (total_preferred - total_min), 0.0f, 1.0f);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, min, preferred, flexible);
        float child_size = min + (preferred - min) * min_max_lerp;
        child_size += flexible * flexible_multiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, pos, child_size);
        } else {
            const float offset = (child_size - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offset);
        }
        pos += child_size + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

}  // namespace engine
