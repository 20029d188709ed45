/*
 * Runs the layout pass over a tree of rectangles, at most once per frame for each root when driven
 * by LateUpdate. Each controller asks for its root to be rebuilt; the first request in a frame
 * does the work and stamps the frame on a controller of the root, and later ones find the stamp
 * and return. A rebuild makes two recursive walks per axis: CalculateInput visits children before
 * parents, Control visits parents before children. The horizontal axis is finished before the
 * vertical one starts.
 */
#include "platform/ui/widgets/layout_rebuilder.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/layout_utility.h"

namespace engine {

namespace {

// A disabled group does not count, so it breaks the chain and the objects below it start roots of
// their own.
bool HasActiveLayoutGroup(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (c->IsActiveAndEnabled() && layout_utility::RolesOf(*c).group)
            return true;
    }
    return false;
}

// The controller found here carries the frame stamp for the whole root. The search runs in
// component order, so repeated calls in a frame find the same one as long as the components and
// their enabled states stay the same.
LayoutController* FirstController(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (LayoutController* controller = layout_utility::RolesOf(*c).controller;
            controller && controller->IsActiveAndEnabled()) {
            return controller;
        }
    }
    return nullptr;
}

void CalculateInput(RectTransform& rect, int axis) {
    GameObject& object = rect.gameObject();
    if (!object.activeInHierarchy())
        return;
    bool any = false;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        const layout_utility::LayoutRoles roles = layout_utility::RolesOf(*c);
        if (roles.source || roles.controller) {
            any = true;
            break;
        }
    }
    // Without layout components here, the children's sizes matter to nobody in this root. The
    // walk reaches at least every object the control walk will, so no group is ever asked to
    // place children it has not collected in this pass.
    if (!any)
        return;
    // Children first: a group adds up what its children report, and a nested group can only report
    // its totals once it has calculated them.
    for (Transform* child : object.transform().Children()) {
        if (auto* child_rect = child->gameObject().GetComponent<RectTransform>())
            CalculateInput(*child_rect, axis);
    }
    // Indexed: sources never add components, but the list is walked without iterators anyway.
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled())
            continue;
        if (LayoutSource* source = layout_utility::RolesOf(*c).source) {
            if (axis == 0) {
                source->CalculateLayoutInputHorizontal();
            } else {
                source->CalculateLayoutInputVertical();
            }
        }
    }
}

void Control(RectTransform& rect, int axis) {
    GameObject& object = rect.gameObject();
    if (!object.activeInHierarchy())
        return;
    bool any = false;
    const auto& components = object.Components();
    // Pass 0 runs the controllers that size their own rectangle, pass 1 those that place children.
    // A group reads its rectangle when placing, so it has to find the size a fitter on the same
    // object has just set.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < components.size(); ++i) {
            LayoutController* controller = layout_utility::RolesOf(*components[i]).controller;
            if (!controller || !controller->IsActiveAndEnabled())
                continue;
            if (controller->IsSelfController() != (pass == 0))
                continue;
            any = true;
            if (axis == 0) {
                controller->SetLayoutHorizontal();
            } else {
                controller->SetLayoutVertical();
            }
        }
    }
    // The descent ends at an object without an active controller. Layout groups further down are
    // not reached from here; they have roots of their own.
    if (!any)
        return;
    for (Transform* child : object.transform().Children()) {
        if (auto* child_rect = child->gameObject().GetComponent<RectTransform>())
            Control(*child_rect, axis);
    }
}

}  // namespace

void LayoutController::LateUpdate() {
    if (auto* rect = gameObject().GetComponent<RectTransform>())
        LayoutRebuilder::EnsureRebuiltThisFrame(*rect);
}

RectTransform& LayoutRebuilder::FindLayoutRoot(RectTransform& rect) {
    RectTransform* root = &rect;
    // Looks at parents only, so the result may have no controller itself, as for a plain rectangle
    // outside any group.
    while (RectTransform* parent = root->ParentRectTransform()) {
        if (!HasActiveLayoutGroup(parent->gameObject()))
            break;
        root = parent;
    }
    return *root;
}

// Starts at rect without climbing to its root, and does not touch the frame stamp: the regular
// pass of this frame still runs, and repeated calls repeat the full work.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    CalculateInput(rect, 0);
    Control(rect, 0);
    CalculateInput(rect, 1);
    Control(rect, 1);
}

void LayoutRebuilder::EnsureRebuiltThisFrame(RectTransform& rect) {
    RectTransform& root = FindLayoutRoot(rect);
    LayoutController* stamp = FirstController(root.gameObject());
    // No controller on the root means there is nothing to lay out from here, and nowhere to keep
    // the stamp.
    if (!stamp)
        return;
    const std::uint64_t frame = Time::FrameCount();
    if (stamp->built_frame_ == frame)
        return;
    // Stamped before the rebuild, so a request for the same root made while it runs returns at
    // once instead of recursing. Changes made later in the frame wait for the next one, unless
    // ForceRebuildLayoutImmediate is called.
    stamp->built_frame_ = frame;
    ForceRebuildLayoutImmediate(root);
}

}  // namespace engine
