/*
 * Folds canvas groups into one effective alpha and pair of input switches. CanvasGroupStateOf
 * climbs from an object to the root, while Combine applies a single group to a state carried down
 * from above.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Name("CanvasGroup").Namespace("engine").Base<Component>();
    t.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
    t.Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable);
    t.Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
    t.Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups,
               &CanvasGroup::SetIgnoreParentGroups);
}

CanvasGroupState Combine(const CanvasGroupState& parent, const CanvasGroup& group) {
    // An ignoring group starts from the default state, so only its own values remain. Combine does
    // not check enabled(); callers must skip disabled groups themselves.
    const CanvasGroupState above = group.ignoreParentGroups() ? CanvasGroupState{} : parent;
    return CanvasGroupState{above.alpha * group.alpha(), above.interactable && group.interactable(),
                            above.blocksRaycasts && group.blocksRaycasts()};
}

CanvasGroupState CanvasGroupStateOf(const GameObject& object) {
    // Bottom-up: fold each enabled group in until one ignores its parents.
    CanvasGroupState state;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        // A disabled group is passed over entirely, so its ignoreParentGroups does not stop the
        // climb.
        if (!group || !group->enabled())
            continue;
        state.alpha *= group->alpha();
        state.interactable = state.interactable && group->interactable();
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
        // Tested after folding, so the ignoring group's own values still count.
        if (group->ignoreParentGroups())
            break;
    }
    return state;
}

}  // namespace engine
