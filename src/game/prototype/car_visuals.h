#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/curve.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

class DriftPlayer;

// What shows the prototype car's drift: two skid trails darkening with it, two smoke emitters
// thickening with it (none in the air), and the front tyres turned with the yaw speed.
class CarVisuals : public engine::Component {
public:
    engine::Handle<DriftPlayer> _car;
    engine::Handle<engine::TrailRenderer> _skidA;
    engine::Handle<engine::TrailRenderer> _skidB;
    engine::Handle<engine::GameObject> _leftTyre;
    engine::Handle<engine::GameObject> _rightTyre;
    engine::Handle<engine::ParticleSystem> _driftSmokeA;
    engine::Handle<engine::ParticleSystem> _driftSmokeB;
    float _smokeAmount = 50;
    engine::AnimationCurve _smokeCurve;
    engine::AnimationCurve _skidCurve;

    // Shows or hides both trails; shown again, they start afresh.
    void ToggleSkidMarks(bool on);
    bool SkidMarksOn() const { return skids_on_; }

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<CarVisuals>& t);

private:
    bool skids_on_ = true;
};
