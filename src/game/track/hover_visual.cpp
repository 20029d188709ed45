#include "game/track/hover_visual.h"

#include "platform/core/game_object.h"
#include "platform/tween/transform_tweens.h"

void HoverVisual::Reflect(engine::TypeBuilder<HoverVisual>& t) {
    t.Name("HoverVisual").Base<engine::Component>();
    t.Field("_move", &HoverVisual::_move);
    t.Field("_rotateTime", &HoverVisual::_rotateTime);
    t.Field("_ease", &HoverVisual::_ease);
    t.Field("_height", &HoverVisual::_height);
}

void HoverVisual::Start() {
    if (!_move)
        return;
    StartRoutine(SpinCo());
    StartRoutine(BobCo());
}

engine::Routine HoverVisual::SpinCo() {
    const float half = _rotateTime / 2;
    for (;;) {
        // Euler targets past 180 degrees, so the second half keeps turning the same way.
        engine::LocalRotateEulerTo(transform(), engine::Vec3(0, 180, 0), half,
                                   engine::RotateMode::Beyond360)
            .SetEase(engine::Ease::Linear);
        co_await engine::WaitForSeconds{half};
        engine::LocalRotateEulerTo(transform(), engine::Vec3(0, 360, 0), half,
                                   engine::RotateMode::Beyond360)
            .SetEase(engine::Ease::Linear);
        co_await engine::WaitForSeconds{half};
    }
}

engine::Routine HoverVisual::BobCo() {
    const float half = _rotateTime / 2;
    for (;;) {
        // In the parent's space: a look is made before its placed object is put on the road,
        // so world heights read now would be those of its last place.
        engine::LocalMoveYTo(transform(), transform().LocalPosition().y + _height, half)
            .SetEase(_ease);
        co_await engine::WaitForSeconds{half};
        engine::LocalMoveYTo(transform(), transform().LocalPosition().y - _height, half)
            .SetEase(_ease);
        co_await engine::WaitForSeconds{half};
    }
}
