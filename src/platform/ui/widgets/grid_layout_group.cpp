/*
 * Arranges children in equal cells: it works out column and row counts, reports the space they
 * need, then writes child sizes and positions. Widths must be settled before the vertical
 * measuring pass, because a flexible grid derives its row count from the group's actual width. The
 * placing pass works the counts out again from the current rectangle, so this class keeps no
 * counts between passes.
 */
#include "platform/ui/widgets/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

// Rounds up, so a partly filled line counts as a whole one: 7 children in lines of 3 give (7 + 2)
// / 3 = 3.
int CeilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}

// Cells of this size and spacing that fit length.
int FitCount(float length, float cell, float spacing) {
    const float step = cell + spacing;
    // No positive step: every cell fits in one line.
    if (step <= 0)
        return 1 << 20;
    // n cells need only n - 1 gaps, so one spacing is added to length before dividing: 320 with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from rounding
    // down to one cell fewer.
    const float n = std::floor((length + spacing + 0.001f) / step);
    // The range is checked as a float because converting an out-of-range float to int is
    // undefined. At least 1 is returned even when no cell fits, so callers can divide by it.
    return n < 1 ? 1 : (n > float(1 << 20) ? 1 << 20 : static_cast<int>(n));
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int min_columns = 1;
    int preferred_columns = 1;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        min_columns = preferred_columns = ConstraintCount();
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        min_columns = preferred_columns = CeilDiv(Count(), ConstraintCount());
    } else {
        // A flexible grid prefers a roughly square shape: 10 children ask for ceil(3.16) = 4
        // columns, while the minimum stays at one.
        preferred_columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(Count()))));
    }
    const float step = cell_size_.x + spacing_.x;
    // Each column brings one spacing with it, so the one after the last column is taken off again.
    SetLayoutInputForAxis(Padding(0) + step * static_cast<float>(min_columns) - spacing_.x,
                          Padding(0) + step * static_cast<float>(preferred_columns) - spacing_.x,
                          -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int min_rows = 1;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        min_rows = CeilDiv(Count(), ConstraintCount());
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        min_rows = ConstraintCount();
    } else {
        // Reads the width already given to the group; run before the horizontal pass has set it,
        // this would count rows for an old width.
        const float width = rectTransform().rect().width;
        const int columns = FitCount(width - Padding(0), cell_size_.x, spacing_.x);
        min_rows = CeilDiv(Count(), columns);
    }
    const float space =
        Padding(1) + (cell_size_.y + spacing_.y) * static_cast<float>(min_rows) - spacing_.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Sizes only; positions need both axes and come with the vertical pass.
    for (RectTransform* child : children_) {
        // Both anchors sit on the same point, so the size delta is the child's whole size and does
        // not stretch with the parent.
        child->SetAnchorMin(Vec2(0.0f, 1.0f));
        child->SetAnchorMax(Vec2(0.0f, 1.0f));
        child->SetSizeDelta(cell_size_);
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    const int count = Count();
    // The clamps below need an upper bound of at least 1, which an empty group would not give.
    if (count == 0)
        return;
    const Rect r = rectTransform().rect();
    int cells_x = 1;
    int cells_y = 1;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        cells_x = ConstraintCount();
        cells_y = std::max(1, CeilDiv(count, cells_x));
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        cells_y = ConstraintCount();
        cells_x = std::max(1, CeilDiv(count, cells_y));
    } else {
        cells_x = FitCount(r.width - Padding(0), cell_size_.x, spacing_.x);
        cells_y = FitCount(r.height - Padding(1), cell_size_.y, spacing_.y);
    }
    // Relies on the order of GridCorner: odd values are the right corners, values from 2 up the
    // lower ones. LowerRight is 3, giving 1 and 1.
    const int corner_x = static_cast<int>(start_corner_) % 2;
    const int corner_y = static_cast<int>(start_corner_) / 2;
    int per_line = 0;
    int actual_x = 0;
    int actual_y = 0;
    if (start_axis_ == GridAxis::Horizontal) {
        per_line = cells_x;
        // Limits the grid to cells that are really used, so that alignment and mirroring ignore
        // empty columns: 3 children where 5 columns fit give actual_x = 3 and one row.
        actual_x = std::clamp(cells_x, 1, count);
        actual_y = std::clamp(cells_y, 1, CeilDiv(count, per_line));
    } else {
        per_line = cells_y;
        actual_y = std::clamp(cells_y, 1, count);
        actual_x = std::clamp(cells_x, 1, CeilDiv(count, per_line));
    }
    const Vec2 required(
        static_cast<float>(actual_x) * cell_size_.x + static_cast<float>(actual_x - 1) * spacing_.x,
        static_cast<float>(actual_y) * cell_size_.y +
            static_cast<float>(actual_y - 1) * spacing_.y);
    const Vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (start_axis_ == GridAxis::Horizontal) {
            x = i % per_line;
            y = i / per_line;
        } else {
            x = i / per_line;
            y = i % per_line;
        }
        // Mirrors the index within the used columns: with 3 per row, child 3 starts at x = 0, y =
        // 1 and moves to x = 2 for a right-hand corner.
        if (corner_x == 1)
            x = actual_x - 1 - x;
        if (corner_y == 1)
            y = actual_y - 1 - y;
        RectTransform& child = *children_[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cell_size_.x + spacing_.x) * static_cast<float>(x),
                          cell_size_.x);
        SetChildAlongAxis(child, 1, start.y + (cell_size_.y + spacing_.y) * static_cast<float>(y),
                          cell_size_.y);
    }
}

}  // namespace engine
