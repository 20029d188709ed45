#pragma once

#include "platform/core/component.h"

class RoadMesh;

// What a road segment asks of the spawners below it. Obstacle and power-up spawners derive from
// these, so the segment can enable them one after another as it loads and unloads.
class ObstacleSpawnerBase : public engine::Component {
public:
    virtual void DoEnable() = 0;
    virtual void DoDisable() = 0;
    virtual void SetMesh(RoadMesh* mesh) = 0;

    static void Reflect(engine::TypeBuilder<ObstacleSpawnerBase>& t) {
        t.Name("ObstacleSpawnerBase").Base<engine::Component>();
    }
};

class PowerupSpawnerBase : public engine::Component {
public:
    virtual void DoEnable() = 0;
    virtual void DoDisable() = 0;

    static void Reflect(engine::TypeBuilder<PowerupSpawnerBase>& t) {
        t.Name("PowerupSpawnerBase").Base<engine::Component>();
    }
};
