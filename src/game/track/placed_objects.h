#pragma once

#include "game/track/gobject.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/tween/ease.h"

// A rock or any other still obstacle: a placed object and nothing more.
class StaticObstacle : public GObject {
public:
    static void Reflect(engine::TypeBuilder<StaticObstacle>& t) {
        t.Name("StaticObstacle").Base<GObject>();
    }
};

// A tree: reused from the pool, it stands upright again (its pivot's tweens stopped and its
// rotation cleared) before it is placed.
class Tree : public GObject {
public:
    void Awake() override;
    void Reset() override;

    engine::Handle<engine::GameObject> _pivotPoint;
    engine::Ease _ease = engine::Ease::Linear;
    engine::Vec3 _rotation{0};

    static void Reflect(engine::TypeBuilder<Tree>& t);
};

// A rock meant to drop onto the road; its ease, height and wanted position are authored, but
// nothing animates them yet, so it places like any other obstacle.
class FallingRock : public GObject {
public:
    engine::Ease _ease = engine::Ease::Linear;
    float _height = 100;
    engine::Vec3 _wantedPosition{0};

    static void Reflect(engine::TypeBuilder<FallingRock>& t);
};

// A ramp; the car reacts to its "Jump" tag.
class Jump : public GObject {
public:
    static void Reflect(engine::TypeBuilder<Jump>& t) { t.Name("Jump").Base<GObject>(); }
};
