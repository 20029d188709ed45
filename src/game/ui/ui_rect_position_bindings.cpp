/*
 * Places UI rectangles, either by writing a stored layout in one go or by tweening from a
 * remembered start. CaptureUIState reads the same six values that SetIndex writes, so a captured
 * state can be applied again later. UITweenPosition takes its start in Setup and SetPlay returns
 * the rectangle there on each change, so Setup must run before the first play.
 */
#include "game/ui/ui_rect_position_bindings.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_tweens.h"

namespace com::kestrune::ui {

void PositionState::Reflect(engine::TypeBuilder<PositionState>& t) {
    t.Name("PositionState").Namespace("com.kestrune.ui");
    t.Field("anchoredPosition", &PositionState::anchoredPosition);
    t.Field("anchorMin", &PositionState::anchorMin);
    t.Field("anchorMax", &PositionState::anchorMax);
    t.Field("sizeDelta", &PositionState::sizeDelta);
    t.Field("pivot", &PositionState::pivot);
    t.Field("layoutAnchor", &PositionState::layoutAnchor);
}

// ---- UIRectPositionBinder --------------------------------------------------------------------

void UIRectPositionBinder::Reflect(engine::TypeBuilder<UIRectPositionBinder>& t) {
    t.Name("UIRectPositionBinder").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_rectTransform", &UIRectPositionBinder::_rectTransform);
    t.Field("_layoutGroup", &UIRectPositionBinder::_layoutGroup);
    t.Field("_positionStates", &UIRectPositionBinder::_positionStates);
    t.WriteOnlyProperty("Index", &UIRectPositionBinder::SetIndex)
        .Marker<UIBindablePropertyAttribute>();
    t.Property("PositionStates", &UIRectPositionBinder::PositionStates,
               &UIRectPositionBinder::SetPositionStates);
    t.Method("CaptureUIState", &UIRectPositionBinder::CaptureUIState);
}

void UIRectPositionBinder::Setup() {
    if (!_rectTransform.Get())
        _rectTransform = GetComponent<engine::RectTransform>();
    // The search covers horizontal and vertical groups only; a layout group of another kind has to
    // be authored.
    if (!_layoutGroup.Get())
        _layoutGroup = GetComponent<engine::HorizontalOrVerticalLayoutGroup>();
}

void UIRectPositionBinder::SetIndex(int i) {
    // The sign is tested before the cast, which would turn -1 into a huge index. With 3 states, 0
    // to 2 pass; with none, every index is refused.
    if (i < 0 || static_cast<std::size_t>(i) >= _positionStates.size()) {
        engine::Log::Warning("Invalid index for position");
        return;
    }
    engine::RectTransform* rect = _rectTransform.Get();
    if (!rect)
        return;
    const PositionState& state = _positionStates[static_cast<std::size_t>(i)];
    rect->SetAnchoredPosition(state.anchoredPosition);
    rect->SetAnchorMax(state.anchorMax);
    rect->SetAnchorMin(state.anchorMin);
    rect->SetSizeDelta(state.sizeDelta);
    rect->SetPivot(state.pivot);
    if (engine::LayoutGroup* group = _layoutGroup.Get())
        group->SetChildAlignment(state.layoutAnchor);
}

// With no rectangle the state keeps its defaults, such as a size of 100 by 100 and a centred
// pivot.
PositionState UIRectPositionBinder::CaptureUIState() const {
    PositionState state;
    if (const engine::RectTransform* rect = _rectTransform.Get()) {
        state.anchoredPosition = rect->anchoredPosition();
        state.anchorMin = rect->anchorMin();
        state.anchorMax = rect->anchorMax();
        state.sizeDelta = rect->sizeDelta();
        state.pivot = rect->pivot();
    }
    const engine::LayoutGroup* group = _layoutGroup.Get();
    state.layoutAnchor = group ? group->childAlignment() : engine::TextAnchor::UpperLeft;
    return state;
}

// ---- UITweenPosition -------------------------------------------------------------------------

void UITweenPosition::Reflect(engine::TypeBuilder<UITweenPosition>& t) {
    t.Name("UITweenPosition").Namespace("com.kestrune.ui").Base<UIBaseBinding>();
    t.Field("_loops", &UITweenPosition::_loops);
    t.Field("_loopType", &UITweenPosition::_loopType);
    t.Field("_duration", &UITweenPosition::_duration);
    t.Field("_ease", &UITweenPosition::_ease);
    t.Field("_endAnchoredPosition", &UITweenPosition::_endAnchoredPosition);
    t.Field("_rectTransform", &UITweenPosition::_rectTransform);
    t.Field("_delay", &UITweenPosition::_delay);
    t.WriteOnlyProperty("Play", &UITweenPosition::SetPlay).Marker<UIBindablePropertyAttribute>();
    t.Method("Run", &UITweenPosition::Run);
}

namespace {

// The anchored position has only x and y, so z comes from the local position.
engine::Vec3 AnchoredPosition3D(const engine::RectTransform& rect) {
    return engine::Vec3(rect.anchoredPosition(), rect.transform().LocalPosition().z);
}

void SetAnchoredPosition3D(engine::RectTransform& rect, engine::Vec3 p) {
    rect.SetAnchoredPosition(engine::Vec2(p.x, p.y));
    // Read after the anchored position is set, so x and y already hold the move; a copy taken
    // earlier would put the old ones back.
    engine::Vec3 local = rect.transform().LocalPosition();
    local.z = p.z;
    rect.transform().SetLocalPosition(local);
}

}  // namespace

void UITweenPosition::Setup() {
    // Unlike the binder above, this does not search its own object: an empty handle leaves the
    // start at zero.
    if (const engine::RectTransform* rect = _rectTransform.Get())
        _startPosition = AnchoredPosition3D(*rect);
}

void UITweenPosition::SetPlay(bool b) {
    // The state stays true after a tween has run out, so a second Run() does nothing until false
    // is written. A first write of false does nothing either, as the state begins false.
    if (b == _lastRunState)
        return;
    _lastRunState = b;
    engine::RectTransform* rect = _rectTransform.Get();
    if (!rect)
        return;
    // Done for both values: a play starts from here rather than from where an earlier run left the
    // rectangle, and a stop ends here.
    SetAnchoredPosition3D(*rect, _startPosition);
    if (!b) {
        if (engine::TweenManager* tweens = engine::TweenManager::Current())
            tweens->Kill(engine::TweenId::Of(*rect));
        return;
    }
    // The id is made from the rectangle, and the kill above has to use the same one to find this
    // tween.
    engine::AnchorPos3DTo(*rect, _endAnchoredPosition, _duration)
        .SetEase(_ease)
        .SetLoops(_loops, _loopType)
        .SetId(engine::TweenId::Of(*rect))
        .SetDelay(_delay);
}

}  // namespace com::kestrune::ui
