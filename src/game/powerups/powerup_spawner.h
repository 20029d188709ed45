#pragma once

#include <vector>

#include "game/powerups/power_up.h"
#include "game/powerups/power_up_box.h"
#include "game/road/road_mesh.h"
#include "game/road/segment_spawners.h"
#include "platform/core/handle.h"

// Below a road segment template: when the segment loads, draws a power-up type from its
// weighted list and puts that kind's box at its own place; when the segment unloads, hands the
// box back.
class PowerupSpawner : public PowerupSpawnerBase {
public:
    struct PowerupConfig {
        PowerUp::PowerUpType type = PowerUp::PowerUpType::None;
        float percentage = 0;  // a relative weight

        static void Reflect(engine::TypeBuilder<PowerupConfig>& t);
    };

    void DoEnable() override;
    void DoDisable() override;

    RoadMesh* Mesh() const { return _mesh.Get(); }
    void SetMesh(RoadMesh* mesh) { _mesh = mesh; }
    PowerUpBox* PlacedBox() const { return _powerUpBox.Get(); }
    // The type the next placement would draw (one draw on the game's random source).
    PowerUp::PowerUpType DrawType();

    void Awake() override;

    // Authored fields (data files use these names).
    std::vector<PowerupConfig> _powerupConfigs;
    engine::Handle<PowerUpBox> _powerUpBox;
    int _gridPosition = 0;  // where it was authored; the game reads its place from its transform
    double _percent = 0;
    engine::Handle<RoadMesh> _mesh;

    static void Reflect(engine::TypeBuilder<PowerupSpawner>& t);

private:
    // The parallel arrays of a draw, kept so a placement allocates nothing.
    std::vector<PowerUp::PowerUpType> types_;
    std::vector<float> weights_;
};
