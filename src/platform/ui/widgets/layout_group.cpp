/*
 * Sizes and places the children of row and column layout groups, one axis at a time. On each axis
 * a calculate call runs first: it collects the children (horizontal only), reads their sizes into
 * sizes_ and stores the group's own totals. The matching set call then turns those sizes and the
 * group's current rectangle into positions and lengths. The horizontal calculation has to come
 * first, because the vertical calls work on the same children_ list. The row and column classes
 * only pass an axis and a direction to shared code, which decides whether that axis runs along the
 * children or across them.
 */
#include "platform/ui/widgets/layout_group.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/layout_utility.h"

namespace engine {

// The collected children and the totals are not copied: the pointers in other.children_ are to the
// other group's children. The copy has an empty list until its own horizontal calculation runs.
LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : LayoutController(other),
      LayoutSource(),
      padding_(other.padding_),
      child_alignment_(other.child_alignment_) {
    children_.reserve(16);
}

// Dereferences the lookup unchecked, so the group's object must have a RectTransform.
RectTransform& LayoutGroup::rectTransform() const {
    return *gameObject().GetComponent<RectTransform>();
}

// The order of Children() becomes the order of placement. TakesPartInLayout rejects objects
// without a RectTransform, so the pointers stored here are not null and later loops use them
// unchecked.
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
    // Relies on the nine alignments being numbered row by row, three to a row. Value 5 gives 5 % 3
    // = 2, so 1.0 horizontally (right), and 5 / 3 = 1, so 0.5 vertically (middle).
    const int a = static_cast<int>(child_alignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float required_without_padding) const {
    const Rect r = rectTransform().rect();
    return GetStartOffset(axis, required_without_padding, axis == 0 ? r.width : r.height);
}

float LayoutGroup::GetStartOffset(int axis, float required_without_padding, float available) const {
    const float required = required_without_padding + Padding(axis);
    // With 200 available, a block of 100 and padding of 10 left and 20 right, the surplus is 70.
    // Centred, the block starts at 10 + 35 = 45. A negative surplus moves the start back by the
    // same share, so a centred block that is too large sticks out on both sides.
    const float surplus = available - required;
    const float start = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    return start + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Both anchors go to one point before the size is written, since a size delta equals the size
    // only when the anchors do not stretch the child.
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
    // The anchored position is that of the pivot, so the distance from the child's edge to its
    // pivot is added. The vertical pivot counts from the bottom, hence 1 - pivot from the top: pos
    // 10, size 40 and pivot 0.25 give 10 + 10 = 20 for x and -10 - 30 = -40 for y.
    Vec2 p = child.anchoredPosition();
    // From the top-left corner: x grows right, y grows down.
    p[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
    child.SetAnchoredPosition(p);
}

HorizontalOrVerticalLayoutGroup::HorizontalOrVerticalLayoutGroup(
    const HorizontalOrVerticalLayoutGroup& other)
    : LayoutGroup(other),
      spacing_(other.spacing_),
      force_expand_width_(other.force_expand_width_),
      force_expand_height_(other.force_expand_height_),
      control_width_(other.control_width_),
      control_height_(other.control_height_) {
    // The gathered sizes stay empty in a copy, as they belong to the other group's children.
    sizes_[0].reserve(16);
    sizes_[1].reserve(16);
}

layout_utility::LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child,
                                                                        int axis) const {
    const bool control = axis == 0 ? control_width_ : control_height_;
    const bool expand = axis == 0 ? force_expand_width_ : force_expand_height_;
    layout_utility::LayoutSizes sizes;
    // A child the group does not resize counts with its present size as both minimum and
    // preferred, whatever its components report. Force expand can still make it flexible: its slot
    // then grows and the child is aligned inside it.
    if (!control) {
        sizes.min = child.sizeDelta()[axis];
        sizes.preferred = sizes.min;
        sizes.flexible = 0;
    } else {
        sizes = layout_utility::GetSizes(child, axis);
    }
    if (expand)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool is_vertical) {
    const float padding = Padding(axis);
    float total_min = padding;
    float total_preferred = padding;
    float total_flexible = 0;
    // True when the axis runs across the children: vertical for a row, horizontal for a column.
    // Across, the largest child decides the total; along, the sizes add up.
    const bool across = is_vertical != (axis == 1);
    auto& sizes = sizes_[axis];
    sizes.clear();
    for (RectTransform* child : children_) {
        const layout_utility::LayoutSizes s = ChildSizes(*child, axis);
        sizes.push_back(s);
        if (across) {
            total_min = std::max(s.min + padding, total_min);
            total_preferred = std::max(s.preferred + padding, total_preferred);
            total_flexible = std::max(s.flexible, total_flexible);
        } else {
            total_min += s.min + spacing_;
            total_preferred += s.preferred + spacing_;
            total_flexible += s.flexible;
        }
    }
    // The loop added a spacing after each child, so the last one is taken off. Minimums of 50 and
    // 30 with spacing 10 and padding 20 give 20 + 60 + 40 - 10 = 110. An empty group added none
    // and reports its padding alone.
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
    // A reference to the member, so it also sees the sizes that the call below may fill in.
    const auto& sizes = sizes_[axis];
    // Sizes are gathered in the same pass; a group placed without them (never in a rebuild)
    // gathers them now.
    if (sizes.size() != children_.size())
        CalcAlongAxis(axis, is_vertical);
    if (across) {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            RectTransform& child = *children_[i];
            const layout_utility::LayoutSizes& s = sizes[i];
            // A flexible child may grow to the whole inner size, others stop at their preferred
            // size. With inner 100, minimum 20 and preferred 60 the result is 60, or 100 if
            // flexible. A minimum of 120 wins over the inner size and the child overflows. The
            // inner std::max keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            const float upper = s.flexible > 0 ? size : s.preferred;
            const float required = std::clamp(inner, s.min, std::max(s.min, upper));
            const float start = GetStartOffset(axis, required, size);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float offset = (required - child.sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offset);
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
    // Space beyond the preferred total either moves the block or makes the children grow. With no
    // flexible child the block is aligned; the padding is subtracted because GetStartOffset adds
    // it again. Otherwise each flexible unit gets an equal part: a surplus of 60 over a flexible
    // total of 3 gives 20 per unit.
    if (surplus > 0) {
        if (total_flexible == 0) {
            pos = GetStartOffset(axis, total_preferred - Padding(axis), size);
        } else if (total_flexible > 0) {
            flexible_multiplier = surplus / total_flexible;
        }
    }
    // How far the children get from minimum to preferred size. Totals of 100 and 200 in a size of
    // 150 give 0.5, so a child with 20 and 60 gets 40. Below the minimum total it stays 0 and the
    // children overflow. Equal totals are skipped to avoid dividing by zero.
    float min_max_lerp = 0;
    if (total_min != total_preferred)
        min_max_lerp = std::clamp((size - total_min) / (total_preferred - total_min), 0.0f, 1.0f);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RectTransform& child = *children_[i];
        const layout_utility::LayoutSizes& s = sizes[i];
        float child_size = s.min + (s.preferred - s.min) * min_max_lerp;
        child_size += s.flexible * flexible_multiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, child_size);
        } else {
            const float offset = (child_size - child.sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offset);
        }
        // Advances by the slot, not by the child's own size, so children that are not resized
        // still keep to the computed slots.
        pos += child_size + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come before CalcAlongAxis, which walks the list collected here.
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
