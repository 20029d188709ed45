/*
 * Runs the turret for as long as the power-up is active. OnStart shows the turret object and
 * starts the Shoot routine, which calls LaunchBullet in a loop; OnEnd hides the turret and stops
 * the routine. Each launch copies the bullet template and hands the copy its tuning through SetUp.
 */
#include "game/powerups/turret_power_up.h"

#include <algorithm>
#include <cmath>

#include "game/audio/audio_manager.h"
#include "game/powerups/powerup_tally.h"
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/math/rotation.h"

void TurretPowerUp::Reflect(engine::TypeBuilder<TurretPowerUp>& t) {
    t.Name("TurretPowerUp").Base<PowerUp>();
    t.Field("_bullet", &TurretPowerUp::_bullet);
    t.Field("_bulletLifeTime", &TurretPowerUp::_bulletLifeTime);
    t.Field("_bulletSpeed", &TurretPowerUp::_bulletSpeed);
    t.Field("_bulletHealth", &TurretPowerUp::_bulletHealth);
    t.Field("_timeBetweenBullets", &TurretPowerUp::_timeBetweenBullets);
    t.Field("_turretObject", &TurretPowerUp::_turretObject);
    t.Field("_camera", &TurretPowerUp::_camera);
}

void TurretPowerUp::OnStart() {
    PowerUp::OnStart();
    Car* car = GetCar();
    _camera =
        car && car->GetCarCamera() ? car->GetCarCamera() : engine::FindObjectOfType<CarCamera>();
    if (engine::GameObject* turret = _turretObject.Get())
        turret->SetActive(true);
    // A start without an end in between would otherwise leave two loops firing side by side.
    StopRoutine(_shootRoutine.value);
    _shootRoutine.value = StartRoutine(Shoot());
}

void TurretPowerUp::OnEnd() {
    PowerUp::OnEnd();
    if (engine::GameObject* turret = _turretObject.Get())
        turret->SetActive(false);
    StopRoutine(_shootRoutine.value);
    _shootRoutine.value = {};
}

engine::Routine TurretPowerUp::Shoot() {
    // At least a frame between shots, whatever the tuning says.
    const double gap = std::isfinite(_timeBetweenBullets)
                           ? static_cast<double>(std::max(_timeBetweenBullets, 0.0f))
                           : 0.0;
    for (;;) {
        Car* car = GetCar();
        if (!car || !car->GameStarted())
            break;
        LaunchBullet();
        co_await engine::WaitForSeconds{gap};
    }
    _shootRoutine.value = {};
}

void TurretPowerUp::LaunchBullet() {
    Car* car = GetCar();
    const TurretBullet* original = _bullet.Get();
    // Checked ahead of the effects, so without a bullet template there is no shake, no sound and
    // no count.
    if (!car || !original)
        return;
    if (CarCamera* camera = _camera.Get())
        camera->TurnOnScreenShake(1.0f);
    engine::GameObject& copy = engine::Engine::Current().Instantiate(
        original->gameObject(), car->transform().Position(), engine::QuatIdentity());
    ++PowerUpTally::Get().bulletsFired;
    if (auto* bullet = copy.GetComponent<TurretBullet>())
        bullet->SetUp(*car, _bulletSpeed, _bulletLifeTime, _bulletHealth);
    if (AudioManager* audio = AudioManager::Instance())
        audio->PUTurret(car->transform().Position());
}
