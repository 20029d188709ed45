#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/types.h"
#include "platform/tween/ease.h"

// The idle animation of crowns and other pick-ups: a steady half-turn-by-half-turn spin about
// the vertical axis and an up-and-down bob of _height world units in world height above its
// rest place, both over _rotateTime.
class HoverVisual : public engine::Component {
public:
    void Start() override;

    bool _move = false;
    float _rotateTime = 1;
    engine::Ease _ease = engine::Ease::InOutSine;
    float _height = 0.25f;

    static void Reflect(engine::TypeBuilder<HoverVisual>& t);

private:
    engine::Routine SpinCo();
    engine::Routine BobCo();
    // Puts the object _lift world units straight above its rest place.
    void SetLift(float lift);

    engine::Vec3 _restLocal{0};
    float _lift = 0;
};
