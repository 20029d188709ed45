#pragma once

#include "game/powerups/power_up.h"
#include "game/powerups/turret_bullet.h"
#include "game/vehicle/car_camera.h"

// A turret on the car that fires a bullet along the road every _timeBetweenBullets seconds
// while the run lasts.
class TurretPowerUp : public PowerUp {
public:
    PowerUpType PowerType() const override { return PowerUpType::Turret; }
    void OnStart() override;
    void OnEnd() override;
    // Fires one bullet from the car: a screen shake, the bullet set off, "PUTurret".
    void LaunchBullet();

    engine::Handle<TurretBullet> _bullet;
    float _bulletLifeTime = 2.5f;
    float _bulletSpeed = 25.0f;
    int _bulletHealth = 3;
    float _timeBetweenBullets = 0.35f;
    engine::Handle<engine::GameObject> _turretObject;
    engine::Handle<CarCamera> _camera;

    static void Reflect(engine::TypeBuilder<TurretPowerUp>& t);

private:
    engine::Routine Shoot();

    NotCopied<engine::RoutineHandle> _shootRoutine;
};
