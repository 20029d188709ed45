#pragma once

#include "platform/core/game_object.h"
#include "platform/core/handle.h"

// The selected car as the player car's model code needs it. Car progression derives from it;
// the car finds it by type among the scene objects when it first needs a model.
class CarModelSelection {
public:
    virtual ~CarModelSelection() = default;
    // The selected car's model template; empty when it has none.
    virtual engine::Handle<engine::GameObject> CurrentSeletctedCarModel() const = 0;
    virtual int CarSelected() const = 0;
    // Ignored outside the car list.
    virtual void SetCarSelected(int index) = 0;
    virtual bool SelectedCarIsClaimed() const = 0;
};
