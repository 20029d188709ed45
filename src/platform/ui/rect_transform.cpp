#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Name("RectTransform").Namespace("engine").Base<Component>();
    t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    t.Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    t.Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    t.Property("anchoredPosition", &RectTransform::anchoredPosition,
               &RectTransform::SetAnchoredPosition);
    t.Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    t.Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin);
    t.Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax);
}

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - offsetMin();
    size_delta_ -= offset;
    anchored_position_ += offset * (Vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - offsetMax();
    size_delta_ += offset;
    anchored_position_ += offset * pivot_;
}

Vec2 RectTransform::localScale() const {
    const Vec3 s = transform().LocalScale();
    return Vec2(s.x, s.y);
}

void RectTransform::SetLocalScale(Vec2 scale) {
    const Vec3 s = transform().LocalScale();
    transform().SetLocalScale(Vec3(scale.x, scale.y, s.z));
}

Rect RectTransform::RectIn(const Rect& parent_rect) const {
    const Vec2 parent_size(parent_rect.width, parent_rect.height);
    const Vec2 size = parent_size * (anchor_max_ - anchor_min_) + size_delta_;
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::PivotIn(const Rect& parent_rect) const {
    const Vec2 parent_min(parent_rect.x, parent_rect.y);
    const Vec2 parent_size(parent_rect.width, parent_rect.height);
    // The anchor reference point: the pivot's share of the way between the two anchors.
    const Vec2 anchor_point = anchor_min_ + (anchor_max_ - anchor_min_) * pivot_;
    return parent_min + anchor_point * parent_size + anchored_position_;
}

UiSpace RectTransform::SpaceIn(const Rect& parent_rect, const UiSpace& parent_space) const {
    UiSpace space;
    space.origin = parent_space.ToScreen(PivotIn(parent_rect));
    space.scale = parent_space.scale * localScale();
    return space;
}

RectTransform* RectTransform::ParentRectTransform() const {
    const Transform* parent = transform().Parent();
    if (!parent)
        return nullptr;
    // Every screen mapping walks the parents, so this runs a lot: the parent's rectangle is
    // told by its registered type (a failing dynamic_cast compares type names). Anything
    // unusual (a derived rectangle, one being destroyed) goes the general way.
    const auto& components = parent->gameObject().Components();
    for (const auto& c : components) {
        if (&c->Type() == &TypeOf<RectTransform>() && !c->IsDestroyRequested())
            return static_cast<RectTransform*>(c.get());
    }
    return parent->gameObject().GetComponent<RectTransform>();
}

void RectTransform::ParentRectAndSpace(Rect& parent_rect, UiSpace& parent_space) const {
    if (RectTransform* parent = ParentRectTransform()) {
        parent->RectAndSpace(parent_rect, parent_space);
        return;
    }
    // A root: the screen at scale 1. (A canvas's own rect is handled in rect() and
    // ScreenSpace(), since the canvas decides it.)
    const Vec2 screen = Canvas::ScreenSize();
    parent_rect = Rect{0, 0, screen.x, screen.y};
    parent_space = UiSpace{};
}

namespace {

const Canvas* RootCanvasOn(const RectTransform& rt) {
    if (rt.ParentRectTransform())
        return nullptr;
    // By registered type first, as for the parent's rectangle above.
    for (const auto& c : rt.gameObject().Components()) {
        if (&c->Type() == &TypeOf<Canvas>() && !c->IsDestroyRequested())
            return static_cast<const Canvas*>(c.get());
    }
    return rt.gameObject().GetComponent<Canvas>();
}

}  // namespace

// One walk up the parents gives both: asking each parent for its rect and its space apart
// would walk the chain twice per level, doubling the work with every level of depth.
void RectTransform::RectAndSpace(Rect& own_rect, UiSpace& own_space) const {
    if (const Canvas* canvas = RootCanvasOn(*this)) {
        const Vec2 size = canvas->CanvasSize();
        const float f = canvas->scaleFactor();
        own_rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
        own_space = UiSpace{pivot_ * size * f, Vec2(f, f)};
        return;
    }
    Rect parent_rect;
    UiSpace parent_space;
    ParentRectAndSpace(parent_rect, parent_space);
    own_rect = RectIn(parent_rect);
    own_space = SpaceIn(parent_rect, parent_space);
}

Rect RectTransform::rect() const {
    Rect r;
    UiSpace s;
    RectAndSpace(r, s);
    return r;
}

UiSpace RectTransform::ScreenSpace() const {
    Rect r;
    UiSpace s;
    RectAndSpace(r, s);
    return s;
}

void RectTransform::GetWorldCorners(std::array<Vec2, 4>& corners) const {
    Rect r;
    UiSpace s;
    RectAndSpace(r, s);
    corners[0] = s.ToScreen(Vec2(r.x, r.y));
    corners[1] = s.ToScreen(Vec2(r.x, r.y + r.height));
    corners[2] = s.ToScreen(Vec2(r.x + r.width, r.y + r.height));
    corners[3] = s.ToScreen(Vec2(r.x + r.width, r.y));
}

Rect RectTransform::WorldRect() const {
    std::array<Vec2, 4> c;
    GetWorldCorners(c);
    // A negative scale mirrors; the screen rectangle is still min to max.
    const Vec2 lo = glm::min(c[0], c[2]);
    const Vec2 hi = glm::max(c[0], c[2]);
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    return WorldRect().Contains(screen);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    Rect parent_rect;
    UiSpace parent_space;
    ParentRectAndSpace(parent_rect, parent_space);
    const float parent_size = i == 0 ? parent_rect.width : parent_rect.height;
    size_delta_[i] = size - parent_size * (anchor_max_[i] - anchor_min_[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
    const bool far_edge = edge == Edge::Right || edge == Edge::Top;
    const float anchor = far_edge ? 1.0f : 0.0f;
    anchor_min_[i] = anchor;
    anchor_max_[i] = anchor;
    size_delta_[i] = size;
    const float pivot_offset = far_edge ? -(1.0f - pivot_[i]) : pivot_[i];
    anchored_position_[i] = far_edge ? -inset + size * pivot_offset : inset + size * pivot_offset;
}

}  // namespace engine
