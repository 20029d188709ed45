#pragma once

// The 2D layout of a UI object: where its rectangle sits inside its parent's rectangle.
//
// A RectTransform is a component next to the object's Transform. The Transform still carries
// the hierarchy (parent, children, sibling order = draw order) and the local scale (x and y
// scale the rectangle about its pivot); the RectTransform keeps its own 2D layout values and
// never writes the Transform's position. UI positions are canvas pixels with the origin at the
// bottom-left of the screen, like Input::MousePosition(). Rotation is not supported.
//
// Parent rectangle: the parent object's RectTransform; for the object holding a Canvas (and no
// parent RectTransform) the canvas's own area (the screen divided by the canvas scale); for a
// root object without a canvas, the screen at scale 1.

#include <array>

#include "platform/core/component.h"
#include "platform/math/matrix.h"
#include "platform/math/types.h"

namespace engine {

// Maps a rectangle's local units to screen pixels: screen = origin + local * scale. The origin
// is the screen position of the object's pivot.
struct UiSpace {
    Vec2 origin{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};

    Vec2 ToScreen(Vec2 local) const { return origin + local * scale; }
    Vec2 ToLocal(Vec2 screen) const { return (screen - origin) / scale; }
};

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Bottom, Top };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    // Anchors in 0..1 of the parent rectangle; min == max pins a point, min != max stretches.
    Vec2 anchorMin() const { return anchor_min_; }
    Vec2 anchorMax() const { return anchor_max_; }
    // Pivot in 0..1 of this rectangle: the point anchoredPosition places and scale keeps.
    Vec2 pivot() const { return pivot_; }
    // Offset of the pivot from the anchor reference point, in parent units.
    Vec2 anchoredPosition() const { return anchored_position_; }
    // Size beyond the anchors' span: the size itself when the anchors meet.
    Vec2 sizeDelta() const { return size_delta_; }
    void SetAnchorMin(Vec2 v) { anchor_min_ = v; }
    void SetAnchorMax(Vec2 v) { anchor_max_ = v; }
    void SetPivot(Vec2 v) { pivot_ = v; }
    void SetAnchoredPosition(Vec2 v) { anchored_position_ = v; }
    void SetSizeDelta(Vec2 v) { size_delta_ = v; }
    // The offsets of the lower-left and upper-right edges from their anchors.
    Vec2 offsetMin() const { return anchored_position_ - size_delta_ * pivot_; }
    Vec2 offsetMax() const { return anchored_position_ + size_delta_ * (Vec2(1.0f) - pivot_); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Local scale of the Transform, x and y.
    Vec2 localScale() const;
    void SetLocalScale(Vec2 scale);

    // This rectangle in its own units, relative to its pivot: x, y is the bottom-left corner.
    Rect rect() const;
    // The parent rectangle (in the parent's units, relative to the parent's pivot) and the
    // parent's mapping to the screen.
    void ParentRectAndSpace(Rect& parent_rect, UiSpace& parent_space) const;
    // This rectangle (as rect()) and its mapping to the screen (as ScreenSpace()) together.
    void RectAndSpace(Rect& own_rect, UiSpace& own_space) const;
    // This object's mapping to the screen.
    UiSpace ScreenSpace() const;
    // Screen-pixel corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(std::array<Vec2, 4>& corners) const;
    // The rectangle on the screen.
    Rect WorldRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // A screen point in this rectangle's units relative to its pivot.
    Vec2 ScreenToLocal(Vec2 screen) const { return ScreenSpace().ToLocal(screen); }

    // Pure layout maths, for a given parent rectangle (also used by the UI batch's walk).
    Rect RectIn(const Rect& parent_rect) const;
    // Position of this pivot inside the parent rectangle, relative to the parent's pivot.
    Vec2 PivotIn(const Rect& parent_rect) const;
    UiSpace SpaceIn(const Rect& parent_rect, const UiSpace& parent_space) const;

    // Sets the size along one axis keeping the anchors (stretched anchors: changes sizeDelta
    // so that the rectangle has that size).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins to one edge of the parent: anchors on that edge, inset from it, with that size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    RectTransform* ParentRectTransform() const;

    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    Vec2 anchor_min_{0.5f, 0.5f};
    Vec2 anchor_max_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchored_position_{0.0f, 0.0f};
    Vec2 size_delta_{100.0f, 100.0f};
};

}  // namespace engine
