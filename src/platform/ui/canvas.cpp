/*
 * Keeps a list of enabled canvases and works out how canvas units map to screen pixels. Canvases
 * add themselves on enable and leave on disable or destruction, so the list can be read without a
 * scene search. Sizes are computed on request from the current screen size and the CanvasScaler on
 * the same object, with nothing cached. The safe area works in screen pixels, and its fitter turns
 * that rectangle into anchor fractions on every update.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the list exists whenever the first canvas
// registers.
RenderList<Canvas, false>& CanvasList() {
    static RenderList<Canvas, false> list;
    return list;
}

}  // namespace

// Removes again here so that the list cannot keep a pointer to a canvas destroyed while still
// enabled.
Canvas::~Canvas() {
    CanvasList().Remove(this, registry_slot_);
}

void Canvas::OnEnable() {
    CanvasList().Add(this, registry_slot_);
}

void Canvas::OnDisable() {
    CanvasList().Remove(this, registry_slot_);
}

const std::vector<Canvas*>& Canvas::AllEnabled() {
    return CanvasList().items();
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Name("Canvas").Namespace("engine").Base<Component>();
    t.Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder);
}

Vec2 Canvas::ScreenSize() {
    return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float Canvas::scaleFactor() const {
    // A disabled scaler counts as none, giving one canvas unit per pixel.
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled())
        return 1.0f;
    return scaler->ScaleFor(ScreenSize());
}

Vec2 Canvas::CanvasSize() const {
    // The factor is never zero, as ScaleFor has a positive floor. A 1080 by 1920 screen at factor
    // 2 is 540 by 960 units.
    return ScreenSize() / scaleFactor();
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, since the canvas's own RectTransform must not count. Any RectTransform
    // above makes it nested, whether or not a canvas sits there.
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (t->gameObject().GetComponent<RectTransform>())
            return false;
    }
    return true;
}

void Reflect(TypeBuilder<CanvasScaleMode>& t) {
    t.Name("CanvasScaleMode").Namespace("engine");
    t.Value("ConstantPixelSize", CanvasScaleMode::ConstantPixelSize);
    t.Value("ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize);
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Name("CanvasScaler").Namespace("engine").Base<Component>();
    t.Property("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode);
    t.Property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::SetScaleFactor);
    t.Property("referenceResolution", &CanvasScaler::referenceResolution,
               &CanvasScaler::SetReferenceResolution);
    t.Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
               &CanvasScaler::SetMatchWidthOrHeight);
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
    constexpr float kSmallest = 1e-4f;
    if (mode_ == CanvasScaleMode::ConstantPixelSize)
        return std::max(scale_factor_, kSmallest);
    // The logarithms below need positive ratios, so an empty screen or reference falls back to 1.
    if (reference_.x <= 0 || reference_.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Blend in log space: halfway between a 2x wider and a 2x taller screen is 1, not 1.25.
    const float match = std::clamp(match_, 0.0f, 1.0f);
    const float log_w = std::log2(screen.x / reference_.x);
    const float log_h = std::log2(screen.y / reference_.y);
    // A 2160 by 1920 screen against 1080 by 1920 has logs 1 and 0; a match of 0.5 gives 2^0.5,
    // about 1.41.
    return std::max(std::exp2(log_w + (log_h - log_w) * match), kSmallest);
}

Rect SafeArea::Get() {
    if (has_override_)
        return override_;
    const Vec2 screen = Canvas::ScreenSize();
    return Rect{0, 0, screen.x, screen.y};
}

void SafeArea::SetOverride(const Rect& area) {
    override_ = area;
    has_override_ = true;
}

void SafeArea::ClearOverride() {
    has_override_ = false;
}

void SafeAreaFitter::Reflect(TypeBuilder<SafeAreaFitter>& t) {
    t.Name("SafeAreaFitter").Namespace("engine").Base<Component>();
}

void SafeAreaFitter::Apply() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        return;
    const Vec2 screen = Canvas::ScreenSize();
    // Keeps the previous anchors while the screen has no size, instead of dividing by zero.
    if (screen.x <= 0 || screen.y <= 0)
        return;
    const Rect area = SafeArea::Get();
    // On a screen 2000 high, an area from y = 100 with height 1800 gives vertical anchors 0.05 and
    // 0.95.
    rt->SetAnchorMin(Vec2(area.x / screen.x, area.y / screen.y));
    rt->SetAnchorMax(Vec2((area.x + area.width) / screen.x, (area.y + area.height) / screen.y));
    // With zero size delta and position the rectangle matches its anchors exactly.
    rt->SetSizeDelta(Vec2(0.0f));
    rt->SetAnchoredPosition(Vec2(0.0f));
}

}  // namespace engine
