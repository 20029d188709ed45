#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class DriftPlayer;

// A camera that keeps turning to look at the prototype car.
class SpectatorCamera : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<SpectatorCamera>& t);

private:
    engine::Handle<DriftPlayer> _player;
};
