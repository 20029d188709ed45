/*
 * Registers the vehicle components and tuning types with the engine's registry, which lets data
 * files name them. It has to run before data that uses these types is loaded.
 */
#include "game/vehicle/vehicle_types.h"

#include "game/vehicle/car.h"
#include "game/vehicle/car_camera.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_data.h"
#include "game/vehicle/car_model.h"
#include "game/vehicle/collision_event_forwarding.h"
#include "game/vehicle/garage_data.h"
#include "game/vehicle/gift_box.h"
#include "platform/anim/anim_types.h"
#include "platform/serialize/component_registry.h"

void RegisterVehicleTypes() {
    engine::RegisterComponent<Car>();
    engine::RegisterComponent<DriftCar>();
    engine::RegisterComponent<CarController>();
    engine::RegisterComponent<CarCamera>();
    engine::RegisterComponent<CollisionEventForwarding>();
    engine::RegisterComponent<CarModel>();
    engine::RegisterComponent<GiftBox>();
    // The gift box opens through a clip player.
    engine::RegisterAnimTypes();
    // GarageData does not derive from Component, so it goes through RegisterType, unlike the
    // classes above that sit on game objects.
    engine::RegisterType<CarData>();
    engine::RegisterType<CameraSettings>();
    engine::RegisterType<JumpData>();
    engine::RegisterType<GarageData>();
}
