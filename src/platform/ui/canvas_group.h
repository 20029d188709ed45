#pragma once

// Alpha and input switches for a whole subtree. Nested groups multiply alpha and AND
// interactable and blocksRaycasts, up to and including a group with ignoreParentGroups.
// Disabled CanvasGroup components count as absent.

#include "platform/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    // Selectables in the subtree accept input only when true.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    // False: graphics in the subtree are transparent to pointer hits (what is behind gets them).
    bool blocksRaycasts() const { return blocks_raycasts_; }
    void SetBlocksRaycasts(bool v) { blocks_raycasts_ = v; }
    // True: groups above this one do not affect the subtree.
    bool ignoreParentGroups() const { return ignore_parent_groups_; }
    void SetIgnoreParentGroups(bool v) { ignore_parent_groups_ = v; }

    static void Reflect(TypeBuilder<CanvasGroup>& t);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocks_raycasts_ = true;
    bool ignore_parent_groups_ = false;
};

// What the groups on an object and its ancestors add up to.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
CanvasGroupState CanvasGroupStateOf(const GameObject& object);
// Combines one group into the state inherited from above (used by walks that go top-down).
CanvasGroupState Combine(const CanvasGroupState& parent, const CanvasGroup& group);

}  // namespace engine
