#pragma once

// Sizes its own rectangle to what its content reports (the layout sources on the same object:
// a layout group's children, a text's preferred size), per axis: left alone, the minimum size,
// or the preferred size. Anchors stay; a stretched axis is resized around them.

#include <cstdint>

#include "platform/ui/widgets/layout_rebuilder.h"

namespace engine {

enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };
void Reflect(TypeBuilder<FitMode>& t);

class ContentSizeFitter : public LayoutController {
public:
    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode horizontalFit() const { return horizontal_; }
    void SetHorizontalFit(FitMode m) { horizontal_ = m; }
    FitMode verticalFit() const { return vertical_; }
    void SetVerticalFit(FitMode m) { vertical_ = m; }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool IsSelfController() const override { return true; }

    static void Reflect(TypeBuilder<ContentSizeFitter>& t);

private:
    void Fit(int axis);

    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
