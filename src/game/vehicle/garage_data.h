#pragma once

#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/tween/ease.h"

// The garage's tuning: the cars in unlock order and how the garage shows them (the turntable
// turn, the slides between cars, the gift box). The car reads it for its model and the garage
// presentation; car progression reads the unlock timers.
class GarageData {
public:
    // One car of the garage.
    struct CarDefinition {
        // The car's model template; its object's name is the car's name in the garage.
        engine::Handle<engine::GameObject> carModelTemplate;
        float bounsScoreMultiplier = 1;
        // Hours after the previous claim at which this car unlocks (not used for the first).
        float unlockHours = 4;

        static void Reflect(engine::TypeBuilder<CarDefinition>& t);
    };

    const std::vector<CarDefinition>& CarDefinitions() const { return _carDefinition; }
    // The model template of a uniformly random car (the engine's random source); empty when the
    // list is empty.
    engine::Handle<engine::GameObject> RandomCar() const;
    // False, with an error naming `name`, for an empty car list or (when `requireModels`) a car
    // without a model; every car without a model is named. Timers that are not finite or below 0
    // are errors too.
    bool CheckCars(std::string_view name, bool requireModels) const;

    std::vector<CarDefinition> _carDefinition;
    // Yaw in degrees the turntable turns to when the garage opens.
    float carGarageRotation = 230;
    // Seconds of that turn, and of the turn back.
    float carGarageTimeToRotate = 0.5f;
    // Seconds of a slide between cars.
    float carGarageTimeToSwitchCars = 0.2f;
    engine::Ease giftEase = engine::Ease::OutBack;
    engine::Ease carGarageCarSwitchEase = engine::Ease::OutQuad;
    engine::Ease rotateCarEase = engine::Ease::InOutQuad;

    static void Reflect(engine::TypeBuilder<GarageData>& t);
};
