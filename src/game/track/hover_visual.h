#pragma once

#include "game/track/reusable_look.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/types.h"
#include "platform/tween/ease.h"

// The idle animation of crowns and other pick-ups: a steady half-turn-by-half-turn spin about
// the vertical axis and an up-and-down bob of _height world units in world height above its
// rest place, both over _rotateTime.
class HoverVisual : public engine::Component, public ReusableLook {
public:
    void Start() override;
    // Enabled again after it started (a look handed out again): spins and bobs anew.
    void OnEnable() override;
    void Update() override;
    // Its tweens stop with its routines, so none moves a look waiting for reuse.
    void OnDisable() override;
    // ReusableLook: the authored motion, at rest.
    void ResetAsFresh(const engine::Component& original) override;

    bool _move = false;
    float _rotateTime = 1;
    engine::Ease _ease = engine::Ease::InOutSine;
    float _height = 0.25f;

    static void Reflect(engine::TypeBuilder<HoverVisual>& t);

private:
    void Begin();
    engine::Routine SpinCo();
    engine::Routine BobCo();
    // Puts the object _lift world units straight above its rest place.
    void SetLift(float lift);

    engine::Vec3 _restLocal{0};
    float _lift = 0;
    bool started_ = false;
    bool moving_ = false;
    bool restart_ = false;
};
