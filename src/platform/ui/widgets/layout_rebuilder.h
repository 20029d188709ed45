#pragma once

// The layout pass. Layout controllers (layout groups, content size fitters) place and size
// rectangles from the sizes their children report. Every frame, after all updates (LateUpdate,
// before the UI is drawn), each layout root is rebuilt once:
//   1. horizontal sizes are gathered bottom-up (children before parents),
//   2. widths are set top-down (a fitter on an object before the group on it),
//   3. vertical sizes are gathered bottom-up (texts wrap at their new widths),
//   4. heights and positions are set top-down.
// A root is the highest object of a chain of nested layout groups; an object whose parent has
// no layout group starts a root of its own. Rebuilding each frame means nothing has to report
// that it changed: texts, children coming and going, sizes set by code are all picked up.
//
// Code that needs positions at once (before this frame's pass, e.g. to scroll to an item it
// just added) calls ForceRebuildLayoutImmediate on the rectangle.

#include <cstdint>

#include "platform/core/component.h"

namespace engine {

class RectTransform;

class LayoutController : public Component {
public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers of their own rectangle (fitters) go before those of their children.
    virtual bool IsSelfController() const { return false; }

    void LateUpdate() override;

    static void Reflect(TypeBuilder<LayoutController>& t);

protected:
    LayoutController() = default;
    LayoutController(const LayoutController& other) : Component(other) {}

private:
    friend class LayoutRebuilder;
    // Frame of the last rebuild of the root this controller's object heads.
    std::uint64_t built_frame_ = UINT64_MAX;
};

class LayoutRebuilder {
public:
    // Rebuilds the layout under rect now (rect and its descendants).
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Rebuilds the root rect belongs to, unless it was already rebuilt this frame.
    static void EnsureRebuiltThisFrame(RectTransform& rect);
    // The highest rectangle of the chain of layout groups above rect (rect when its parent has
    // none).
    static RectTransform& FindLayoutRoot(RectTransform& rect);
};

}  // namespace engine
