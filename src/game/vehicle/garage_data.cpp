/*
 * Draws a random car model from the garage's car list, checks that list for mistakes, and names
 * the tuning fields for the reflection system. RandomCar and CheckCars only read the list. An
 * empty one gives an empty handle from the first and a logged error from the second.
 */
#include "game/vehicle/garage_data.h"

#include <cmath>

#include "game/utils/extensions.h"
#include "platform/core/log.h"
#include "platform/math/random.h"

engine::Handle<engine::GameObject> GarageData::RandomCar() const {
    if (_carDefinition.empty())
        return {};
    // The return above must stay ahead of this draw: its result is dereferenced, and an empty list
    // has no element to point at.
    return com::kestrune::utils::ArrayExtensions::RandomElement(
               std::span<const CarDefinition>(_carDefinition))
        ->carModelTemplate;
}

bool GarageData::CheckCars(std::string_view name, bool requireModels) const {
    if (_carDefinition.empty()) {
        engine::Log::Error("GarageData {0}: the car list is empty", name);
        return false;
    }
    // The loop carries on after a bad car, so one pass logs them all. Indexes count from 0: an
    // error for car 1 means the second entry.
    bool good = true;
    for (std::size_t i = 0; i < _carDefinition.size(); ++i) {
        const CarDefinition& car = _carDefinition[i];
        if (requireModels && !car.carModelTemplate.Get()) {
            engine::Log::Error("GarageData {0}: car {1} has no model", name, i);
            good = false;
        }
        // The finite test is needed beside the sign test, because NaN < 0 is false and would slip
        // through, as would positive infinity. 0 hours passes.
        if (!std::isfinite(car.unlockHours) || car.unlockHours < 0) {
            engine::Log::Error("GarageData {0}: car {1} unlocks after {2} hours", name, i,
                               car.unlockHours);
            good = false;
        }
    }
    return good;
}

void GarageData::CarDefinition::Reflect(engine::TypeBuilder<CarDefinition>& t) {
    t.Name("GarageCarDefinition");
    t.Field("carModelTemplate", &CarDefinition::carModelTemplate);
    t.Field("bounsScoreMultiplier", &CarDefinition::bounsScoreMultiplier);
    t.Field("unlockHours", &CarDefinition::unlockHours);
}

void GarageData::Reflect(engine::TypeBuilder<GarageData>& t) {
    t.Name("GarageData");
    t.Field("_carDefinition", &GarageData::_carDefinition);
    t.Field("carGarageRotation", &GarageData::carGarageRotation);
    t.Field("carGarageTimeToRotate", &GarageData::carGarageTimeToRotate);
    t.Field("carGarageTimeToSwitchCars", &GarageData::carGarageTimeToSwitchCars);
    t.Field("giftEase", &GarageData::giftEase);
    t.Field("carGarageCarSwitchEase", &GarageData::carGarageCarSwitchEase);
    t.Field("rotateCarEase", &GarageData::rotateCarEase);
}
