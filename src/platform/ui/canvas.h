#pragma once

// Screen-space canvases: the roots the UI batch draws over the 3D frame, in increasing
// sortingOrder (later canvases on top). A Canvas needs a RectTransform on its object; the
// canvas's area is the screen divided by its scale factor (from a CanvasScaler on the same
// object, else 1). Canvases nested under another canvas's hierarchy draw as part of it.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/matrix.h"
#include "platform/math/types.h"
#include "platform/render/render_registry.h"

namespace engine {

class Canvas : public Component {
public:
    ~Canvas() override;

    int sortingOrder() const { return sorting_order_; }
    void SetSortingOrder(int order) { sorting_order_ = order; }

    // Canvas units to screen pixels.
    float scaleFactor() const;
    // The screen in canvas units.
    Vec2 CanvasSize() const;
    // A root canvas (no RectTransform above it) draws itself; a nested one is drawn by its root.
    bool IsRootCanvas() const;

    // The screen the UI lays out against: the renderer's last frame size (engine::Screen).
    static Vec2 ScreenSize();

    // Every enabled canvas on an active object, in no set order: kept by the canvases
    // themselves, so the UI never searches the scene for them each frame.
    static const std::vector<Canvas*>& AllEnabled();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    template <class, bool>
    friend class RenderList;

    int sorting_order_ = 0;
    RegistrySlot registry_slot_;
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
void Reflect(TypeBuilder<CanvasScaleMode>& t);

// Picks the canvas scale: a constant factor, or against a reference resolution, matching the
// width (0), the height (1) or a blend in between (in log space, so 0.5 is the geometric mean).
class CanvasScaler : public Component {
public:
    CanvasScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(CanvasScaleMode mode) { mode_ = mode; }
    float scaleFactor() const { return scale_factor_; }
    void SetScaleFactor(float f) { scale_factor_ = f; }
    Vec2 referenceResolution() const { return reference_; }
    void SetReferenceResolution(Vec2 r) { reference_ = r; }
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m; }

    // The factor for a screen of this size; at least a tiny positive number.
    float ScaleFor(Vec2 screen) const;

    static void Reflect(TypeBuilder<CanvasScaler>& t);

private:
    CanvasScaleMode mode_ = CanvasScaleMode::ScaleWithScreenSize;
    float scale_factor_ = 1.0f;
    Vec2 reference_{1080.0f, 1920.0f};
    float match_ = 0.5f;
};

// The part of the screen free of notches and rounded corners, in screen pixels (bottom-left
// origin). The desktop window has none, so it is the whole screen unless a test or a platform
// layer sets an override.
class SafeArea {
public:
    static Rect Get();
    static void SetOverride(const Rect& area);
    static void ClearOverride();

private:
    static inline bool has_override_ = false;
    static inline Rect override_{};
};

// Keeps its RectTransform's anchors on the safe area (offsets zero), so children laid out
// inside it stay clear of notches. Its parent should span the whole screen (the canvas).
class SafeAreaFitter : public Component {
public:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();

    static void Reflect(TypeBuilder<SafeAreaFitter>& t);
};

}  // namespace engine
