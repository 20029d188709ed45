#pragma once

// What layouts ask of an object: a minimum, a preferred and a flexible size per axis. Sources
// are components deriving from LayoutSource (LayoutElement, layout groups), plus the core's
// text components (preferred size of their text) and images (their sprite's size). For each
// value the source with the highest layoutPriority wins, ties taking the largest value; a value
// below 0 means "no opinion" (see layout_utility.h).
//
// The layout walks recognise sources and controllers by their registered types: a custom one
// should derive from LayoutElement or a layout group and register that base. Components of
// types without a registration are recognised too, through slower casts.

#include "platform/core/component.h"

namespace engine {

class LayoutSource {
public:
    virtual ~LayoutSource() = default;

    // Called bottom-up before sizes are read: horizontal first, then (after widths are set)
    // vertical.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

// Overrides the sizes an object reports (-1 leaves a value to the other sources), or takes the
// object out of its parent's layout group altogether (ignoreLayout).
class LayoutElement : public Component, public LayoutSource {
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;

    bool ignoreLayout() const { return ignore_layout_; }
    void SetIgnoreLayout(bool v) { ignore_layout_ = v; }
    void SetMinWidth(float v) { min_width_ = v; }
    void SetMinHeight(float v) { min_height_ = v; }
    void SetPreferredWidth(float v) { preferred_width_ = v; }
    void SetPreferredHeight(float v) { preferred_height_ = v; }
    void SetFlexibleWidth(float v) { flexible_width_ = v; }
    void SetFlexibleHeight(float v) { flexible_height_ = v; }
    void SetLayoutPriority(int v) { layout_priority_ = v; }

    float minWidth() const override { return min_width_; }
    float preferredWidth() const override { return preferred_width_; }
    float flexibleWidth() const override { return flexible_width_; }
    float minHeight() const override { return min_height_; }
    float preferredHeight() const override { return preferred_height_; }
    float flexibleHeight() const override { return flexible_height_; }
    int layoutPriority() const override { return layout_priority_; }

    static void Reflect(TypeBuilder<LayoutElement>& t);

private:
    bool ignore_layout_ = false;
    float min_width_ = -1;
    float min_height_ = -1;
    float preferred_width_ = -1;
    float preferred_height_ = -1;
    float flexible_width_ = -1;
    float flexible_height_ = -1;
    int layout_priority_ = 1;
};

}  // namespace engine
