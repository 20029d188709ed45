#include "game/vehicle/garage_data.h"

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
