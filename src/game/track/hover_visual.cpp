#include "game/track/hover_visual.h"

#include "platform/core/game_object.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"

void HoverVisual::Reflect(engine::TypeBuilder<HoverVisual>& t) {
    t.Name("HoverVisual").Base<engine::Component>();
    t.Field("_move", &HoverVisual::_move);
    t.Field("_rotateTime", &HoverVisual::_rotateTime);
    t.Field("_ease", &HoverVisual::_ease);
    t.Field("_height", &HoverVisual::_height);
}

void HoverVisual::Start() {
    started_ = true;
    Begin();
}

void HoverVisual::OnEnable() {
    // On the next update, as a fresh copy's Start would, so both move in step.
    restart_ = started_;
}

void HoverVisual::Update() {
    if (!restart_)
        return;
    restart_ = false;
    Begin();
}

void HoverVisual::Begin() {
    if (!_move)
        return;
    _restLocal = transform().LocalPosition();
    _lift = 0;
    moving_ = true;
    StartRoutine(SpinCo());
    StartRoutine(BobCo());
}

void HoverVisual::OnDisable() {
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) {
        tweens->Kill(gameObject());
        tweens->Kill(transform());
    }
    // Back to its rest place, where the next start measures it from.
    if (moving_)
        transform().SetLocalPosition(_restLocal);
    moving_ = false;
    _lift = 0;
}

void HoverVisual::ResetAsFresh(const engine::Component& original) {
    if (const auto* authored = dynamic_cast<const HoverVisual*>(&original)) {
        _move = authored->_move;
        _rotateTime = authored->_rotateTime;
        _ease = authored->_ease;
        _height = authored->_height;
    }
    _lift = 0;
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

void HoverVisual::SetLift(float lift) {
    _lift = lift;
    // The rest place is read through the parent each time, so a look made before its placed
    // object is put on the road bobs above wherever that object stands now.
    const engine::Transform* parent = transform().Parent();
    const engine::Vec3 rest =
        parent ? engine::Vec3(parent->LocalToWorld() * engine::Vec4(_restLocal, 1.0f)) : _restLocal;
    transform().SetPosition(rest + engine::Vec3(0, _lift, 0));
}

engine::Routine HoverVisual::BobCo() {
    const float half = _rotateTime / 2;
    auto get = [this] { return _lift; };
    auto set = [this](float lift) { SetLift(lift); };
    for (;;) {
        // Up and back down in world height, whatever the tilt or scale of the parent; the
        // targets are absolute, so cycles never creep.
        engine::TweenProperty(gameObject(), get, set, _height, half).SetEase(_ease);
        co_await engine::WaitForSeconds{half};
        engine::TweenProperty(gameObject(), get, set, 0.0f, half).SetEase(_ease);
        co_await engine::WaitForSeconds{half};
    }
}
