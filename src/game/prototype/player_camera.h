#pragma once

#include "game/prototype/prototype_data.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/serialize/asset_ref.h"

class DriftPlayer;

// The prototype drift player's camera: behind and above the car along a blend of its heading
// and its direction of travel, farther, higher and wider as the drift grows, looking ahead of
// the car, shaking less the more it drifts. The key C flips the loop mode (up taken from the
// car) at most once a second.
class PlayerCamera : public engine::Component {
public:
    engine::Handle<DriftPlayer> _player;
    engine::AssetRef<CameraData> _cameraData;

    // A positional punch along (1, 0, 0) for 1 s after 5 s; nothing calls it yet.
    void Punch();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<PlayerCamera>& t);

private:
    engine::Vec3 last_direction_{0, 0, 1};
    engine::Vec3 last_offset_{0, 0, -1};
    double key_blocked_until_ = -1;
};
