#pragma once

// Layout groups place their children (those taking part in layout, see layout_utility.h).
// Common to all: padding inside the group's rectangle and the alignment of the children's
// block when it does not fill the rectangle (childAlignment, nine ways).
//
// HorizontalLayoutGroup / VerticalLayoutGroup put the children in a row or a column with
// spacing between them. Along the row, each child gets between its minimum and preferred size
// as space allows, and space beyond the preferred sizes is shared by flexible size. With
// childControlWidth/Height the group sets the children's sizes; without, it only places them at
// their own size. childForceExpandWidth/Height make every child at least flexible 1, so the
// children fill the group. Across the row, a controlled child is as large as the group's inner
// size allows (between its minimum and, unless flexible, its preferred size).
//
// The group itself reports, as a layout source, the sizes its children add up to, so a
// ContentSizeFitter or an outer group can size it.

#include <cstdint>
#include <vector>

#include "platform/math/types.h"
#include "platform/ui/text_settings.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_rebuilder.h"
#include "platform/ui/widgets/layout_utility.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Reflect(TypeBuilder<RectOffset>& t);
};

class LayoutGroup : public LayoutController, public LayoutSource {
public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& p) { padding_ = p; }
    TextAnchor childAlignment() const { return child_alignment_; }
    void SetChildAlignment(TextAnchor a) { child_alignment_ = a; }

    // Collects the children taking part; subclasses then add up their sizes.
    void CalculateLayoutInputHorizontal() override;

    float minWidth() const override { return total_min_.x; }
    float preferredWidth() const override { return total_preferred_.x; }
    float flexibleWidth() const override { return total_flexible_.x; }
    float minHeight() const override { return total_min_.y; }
    float preferredHeight() const override { return total_preferred_.y; }
    float flexibleHeight() const override { return total_flexible_.y; }
    int layoutPriority() const override { return 0; }

    static void Reflect(TypeBuilder<LayoutGroup>& t);

protected:
    LayoutGroup() { children_.reserve(16); }
    LayoutGroup(const LayoutGroup& other);

    RectTransform& rectTransform() const;
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    // 0 start (left or top), 0.5 centre, 1 end, from childAlignment.
    float GetAlignmentOnAxis(int axis) const;
    // Where a block of this size (padding excluded) starts from the left or top edge of a
    // group rectangle `available` long on that axis.
    float GetStartOffset(int axis, float required_without_padding, float available) const;
    float GetStartOffset(int axis, float required_without_padding) const;
    float Padding(int axis) const {
        return static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    }
    // Pins a child to the top-left of the group at pos (from the left or top edge), with the
    // given size along that axis, or keeping its own size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

    // Valid during a rebuild (collected in CalculateLayoutInputHorizontal).
    std::vector<RectTransform*> children_;

private:
    RectOffset padding_;
    TextAnchor child_alignment_ = TextAnchor::UpperLeft;
    Vec2 total_min_{0.0f, 0.0f};
    Vec2 total_preferred_{0.0f, 0.0f};
    Vec2 total_flexible_{0.0f, 0.0f};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { spacing_ = s; }
    bool childForceExpandWidth() const { return force_expand_width_; }
    void SetChildForceExpandWidth(bool v) { force_expand_width_ = v; }
    bool childForceExpandHeight() const { return force_expand_height_; }
    void SetChildForceExpandHeight(bool v) { force_expand_height_ = v; }
    bool childControlWidth() const { return control_width_; }
    void SetChildControlWidth(bool v) { control_width_ = v; }
    bool childControlHeight() const { return control_height_; }
    void SetChildControlHeight(bool v) { control_height_ = v; }

    static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

protected:
    HorizontalOrVerticalLayoutGroup() {
        sizes_[0].reserve(16);
        sizes_[1].reserve(16);
    }
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& other);

    void CalcAlongAxis(int axis, bool is_vertical);
    void SetChildrenAlongAxis(int axis, bool is_vertical);

private:
    layout_utility::LayoutSizes ChildSizes(const RectTransform& child, int axis) const;

    // Each child's sizes per axis, gathered once per pass and used again to place it.
    std::vector<layout_utility::LayoutSizes> sizes_[2];

    float spacing_ = 0;
    bool force_expand_width_ = true;
    bool force_expand_height_ = true;
    bool control_width_ = true;
    bool control_height_ = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    static void Reflect(TypeBuilder<VerticalLayoutGroup>& t);
};

}  // namespace engine
