#pragma once

// UIRectPositionBinder: an index picks one of several captured layouts of a rectangle
// (PositionState: anchored position, anchors, size, pivot, and the child alignment of a layout
// group on it), applied at once.
// UITweenPosition: a bool plays (true) or stops and resets (false) a tween of a rectangle from
// where it was set up to _endAnchoredPosition; Run() plays it from an authored event.

#include <vector>

#include "game/ui/ui_base_binding.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_settings.h"
#include "platform/ui/widgets/layout_group.h"

namespace com::kestrune::ui {

struct PositionState {
    engine::Vec2 anchoredPosition{0.0f};
    engine::Vec2 anchorMin{0.5f};
    engine::Vec2 anchorMax{0.5f};
    engine::Vec2 sizeDelta{100.0f};
    engine::Vec2 pivot{0.5f};
    engine::TextAnchor layoutAnchor = engine::TextAnchor::UpperLeft;

    static void Reflect(engine::TypeBuilder<PositionState>& t);
};

class UIRectPositionBinder : public UIBaseBinding {
public:
    engine::Handle<engine::RectTransform> _rectTransform;  // own rectangle if not authored
    engine::Handle<engine::LayoutGroup> _layoutGroup;      // own layout group if not authored
    std::vector<PositionState> _positionStates;

    // An index outside the states logs "Invalid index for position" and changes nothing.
    void SetIndex(int i);
    // The rectangle as it is now (and its layout group's alignment), to fill _positionStates.
    PositionState CaptureUIState() const;
    const std::vector<PositionState>& PositionStates() const { return _positionStates; }
    void SetPositionStates(const std::vector<PositionState>& states) { _positionStates = states; }

    void Setup() override;

    static void Reflect(engine::TypeBuilder<UIRectPositionBinder>& t);
};

class UITweenPosition : public UIBaseBinding {
public:
    int _loops = 1;  // -1: for ever
    engine::LoopType _loopType = engine::LoopType::Yoyo;
    float _duration = 0.35f;
    engine::Ease _ease = engine::Ease::InOutQuad;
    engine::Vec3 _endAnchoredPosition{0.0f};
    engine::Handle<engine::RectTransform> _rectTransform;  // must be authored
    float _delay = 0;

    // A change of state only: true plays from the start position, false stops and puts the
    // rectangle back there.
    void SetPlay(bool b);
    void Run() { SetPlay(true); }
    bool LastRunState() const { return _lastRunState; }
    engine::Vec3 StartPosition() const { return _startPosition; }

    void Setup() override;

    static void Reflect(engine::TypeBuilder<UITweenPosition>& t);

private:
    bool _lastRunState = false;
    engine::Vec3 _startPosition{0.0f};
};

}  // namespace com::kestrune::ui
