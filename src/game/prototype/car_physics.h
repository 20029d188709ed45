#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class DriftPlayer;

// Holds the prototype car it belongs to; nothing more yet.
class CarPhysics : public engine::Component {
public:
    engine::Handle<DriftPlayer> _player;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<CarPhysics>& t);
};
