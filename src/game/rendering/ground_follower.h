#pragma once

#include "platform/core/component.h"

// Keeps a scenery ground plane under the main camera as the road goes on for ever: it moves in
// whole steps along x and z, far beyond the fog, so the move is never seen.
class GroundFollower : public engine::Component {
public:
    float step = 500;

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<GroundFollower>& t);
};
