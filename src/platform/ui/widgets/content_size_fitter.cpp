/*
 * Resizes an object's own rectangle, one axis per call, to the minimum or preferred size that
 * layout_utility reports for it.
 */
#include "platform/ui/widgets/content_size_fitter.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/layout_utility.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontal_ : vertical_;
    if (mode == FitMode::Unconstrained)
        return;
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect)
        return;
    // Unconstrained has already returned, so whatever is not MinSize here is PreferredSize.
    const float size = mode == FitMode::MinSize ? layout_utility::GetMinSize(*rect, axis)
                                                : layout_utility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace engine
