#pragma once

// Children in a grid of equal cells (cellSize, spacing). The grid fills rows (startAxis
// Horizontal) or columns first, from the startCorner. The number of columns (or rows) is fixed
// by constraint, or, when Flexible, as many as fit the group's rectangle. Children are always
// given the cell size.

#include <cstdint>

#include "platform/ui/widgets/layout_group.h"

namespace engine {

enum class GridCorner : std::uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis : std::uint8_t { Horizontal, Vertical };
enum class GridConstraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };
void Reflect(TypeBuilder<GridCorner>& t);
void Reflect(TypeBuilder<GridAxis>& t);
void Reflect(TypeBuilder<GridConstraint>& t);

class GridLayoutGroup : public LayoutGroup {
public:
    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    GridCorner startCorner() const { return start_corner_; }
    void SetStartCorner(GridCorner c) { start_corner_ = c; }
    GridAxis startAxis() const { return start_axis_; }
    void SetStartAxis(GridAxis a) { start_axis_ = a; }
    Vec2 cellSize() const { return cell_size_; }
    void SetCellSize(Vec2 s) { cell_size_ = s; }
    Vec2 spacing() const { return spacing_; }
    void SetSpacing(Vec2 s) { spacing_ = s; }
    GridConstraint constraint() const { return constraint_; }
    void SetConstraint(GridConstraint c) { constraint_ = c; }
    int constraintCount() const { return constraint_count_; }
    // At least 1.
    void SetConstraintCount(int n) { constraint_count_ = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);

private:
    int Count() const { return static_cast<int>(children_.size()); }
    int ConstraintCount() const { return constraint_count_ < 1 ? 1 : constraint_count_; }

    GridCorner start_corner_ = GridCorner::UpperLeft;
    GridAxis start_axis_ = GridAxis::Horizontal;
    Vec2 cell_size_{100.0f, 100.0f};
    Vec2 spacing_{0.0f, 0.0f};
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraint_count_ = 2;
};

}  // namespace engine
