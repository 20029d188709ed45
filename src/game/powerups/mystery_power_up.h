#pragma once

#include <vector>

#include "game/track/gobject.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

// A place in an obstacle group that shows one of several boxes, chosen at random each time the
// group is placed. The box is made once the place stands at its pose on the road, under the
// group, and goes when the group is handed back (or the place is destroyed), so it never
// outlives its segment.
class MysteryPowerUp : public GObject {
public:
    MysteryPowerUp() {
        _gridSize = 3;
        _splineCoordinates = engine::Vec2(0);
        _type = GObjectType::PowerUp;
    }
    MysteryPowerUp(const MysteryPowerUp& other)
        : GObject(other), _possiblePowerUps(other._possiblePowerUps) {}

    // The placement, then a fresh box at the placed pose.
    void Reset() override;
    // A place outside any group makes its box when it first wakes.
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::GameObject* CurrentCopy() const { return copy_.Get(); }

    // Authored fields (data files use these names).
    std::vector<engine::Handle<engine::GameObject>> _possiblePowerUps;

    static void Reflect(engine::TypeBuilder<MysteryPowerUp>& t);

private:
    void MakeCopy();
    void DestroyCopy();

    engine::Handle<engine::GameObject> copy_;
};
