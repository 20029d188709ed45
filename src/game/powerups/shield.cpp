/*
 * Switches the visuals and car effects of the two shield kinds. Each calls the base first, so the
 * running flag and the car's list are up to date before its own effects change. The invinsibility
 * kind also sets a state on the car and the camera's speed particles, and its OnEnd takes back
 * both.
 */
#include "game/powerups/shield.h"

#include "game/vehicle/car.h"
#include "game/vehicle/car_camera.h"

namespace {
void Show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(on);
}
}  // namespace

void Shield::Reflect(engine::TypeBuilder<Shield>& t) {
    t.Name("Shield").Base<PowerUp>();
    t.Field("_shieldObject", &Shield::_shieldObject);
}

void Shield::OnStart() {
    PowerUp::OnStart();
    Show(_shieldObject, true);
}

void Shield::OnEnd() {
    PowerUp::OnEnd();
    Show(_shieldObject, false);
}

void InvinsibilityPowerUp::Reflect(engine::TypeBuilder<InvinsibilityPowerUp>& t) {
    t.Name("InvinsibilityPowerUp").Base<PowerUp>();
    t.Field("_shieldObject", &InvinsibilityPowerUp::_shieldObject);
}

void InvinsibilityPowerUp::OnStart() {
    PowerUp::OnStart();
    Show(_shieldObject, true);
    if (Car* car = GetCar()) {
        car->SetInvinsibilityEnabled(true);
        if (CarCamera* camera = car->GetCarCamera())
            camera->ToggleSpeedParticlesEffect(true);
    }
    PlayAtCar("PUTeleportFireSmall");
    PlayAtCar("PUBoostFire");
}

void InvinsibilityPowerUp::OnEnd() {
    PowerUp::OnEnd();
    // The car may be gone by the end, so its steps are guarded one by one and the shield object is
    // switched off either way.
    Car* car = GetCar();
    if (car)
        car->SetInvinsibilityEnabled(false);
    Show(_shieldObject, false);
    if (CarCamera* camera = car ? car->GetCarCamera() : nullptr)
        camera->ToggleSpeedParticlesEffect(false);
    PlayAtCar("PUTeleportEndSmall");
}
