// What each kind does while it runs: invincibility's sounds, boost and wide view; the magnet
// drawing crowns in (each counted once) without its volume touching the car's contacts; the
// turret's bullets breaking rocks, traffic and crates, across segments, exploding once.
#include <gtest/gtest.h>

#include <set>

#include "game/track/gem.h"
#include "platform/render/particle_system.h"
#include "powerup_fixture.h"
#include "support/log_capture.h"

namespace powerup_test {
namespace {

using Type = PowerUp::PowerUpType;

class Kinds : public PowerUpFixture {
protected:
    void SetUp() override {
        PowerUpFixture::SetUp();
        MakePowerUpLevel();
        MakeManager();
        car->OnCollectCoin().Add([this] { ++coins; });
    }
    engine::Vec3 Ahead(float distance, float sideways = 0) const {
        const engine::Transform& t = car->transform();
        return t.Position() + t.Forward() * distance + t.Right() * sideways;
    }
    int coins = 0;
};

TEST_F(Kinds, InvincibilitySoundsAtItsStartAndEndAndBoostsOnlyWhileSteady) {
    StartRun();
    PickUp(Type::Invinsibility);
    EXPECT_TRUE(car->InvinsibilityEnabled());
    EXPECT_TRUE(car->SteadyInvincibility());
    Frames(30);
    EXPECT_NEAR(car->Follower()->followSpeed, kSpeed * 1.5f, 0.01f);
    EXPECT_NEAR(camera->CurrentFOV(), camera_settings->invinsibilityFOV, 1.0f);
    Seconds(3.2);  // fading from 3.5 s
    EXPECT_TRUE(car->InvinsibilityEnabled());
    EXPECT_FALSE(car->SteadyInvincibility());
    Frames(30);
    EXPECT_NEAR(car->Follower()->followSpeed, kSpeed, 0.01f);
    EXPECT_NEAR(camera->CurrentFOV(), camera_settings->normalFOV, 1.0f);
    Seconds(1.5);
    EXPECT_FALSE(car->InvinsibilityEnabled());
    EXPECT_EQ(audio->LastSound(), "PUTeleportEndSmall");
}

TEST_F(Kinds, InvincibilityPlaysTwoSoundsAtItsStart) {
    struct Case {
        const char* name;
        bool runsOut;
        int endSounds;  // "PUShieldOff" (run out only) and "PUTeleportEndSmall"
    };
    for (const Case c : {Case{"run out", true, 2}, Case{"stopped", false, 1}}) {
        SCOPED_TRACE(c.name);
        const std::int64_t before = audio->SoundsRequested();
        PickUp(Type::Invinsibility);
        // The two start sounds, then the pick-up's own.
        EXPECT_EQ(audio->SoundsRequested() - before, 3);
        PowerUp* running = Running(Type::Invinsibility);
        ASSERT_NE(running, nullptr);
        const std::int64_t started = audio->SoundsRequested();
        if (c.runsOut) {
            Seconds(3.45);
            const std::int64_t flashes = audio->SoundsRequested();
            Seconds(1.6);
            EXPECT_EQ(audio->SoundsRequested() - flashes, 2 + c.endSounds);
        } else {
            running->StopPowerup();
            EXPECT_EQ(audio->SoundsRequested() - started, c.endSounds);
        }
        EXPECT_EQ(audio->LastSound(), "PUTeleportEndSmall");
        EXPECT_FALSE(car->InvinsibilityEnabled());
        Frames(1);
    }
}

TEST_F(Kinds, TheMagnetDrawsACrownInAndItCountsOnce) {
    StartRun();
    PickUp(Type::CoinMagnet);
    engine::GameObject& crown = engine::GameObject::Create("Crown");
    crown.SetTag("Gem");
    crown.transform().SetPosition(Ahead(9, 3));
    Gem& gem = crown.AddComponent<Gem>();
    gem._moveSpeed = 100;  // faster than the car
    crown.AddComponent<engine::SphereCollider>(engine::Vec3(0), 0.85f).SetIsTrigger(true);
    engine::Handle<engine::GameObject> handle(&crown);
    Frames(2);
    EXPECT_TRUE(gem.Collected());
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(PowerUpTally::Get().crownsByMagnet, 1);
    // It flies into the car's own volume, which picks it up without counting it again.
    Seconds(1.0);
    EXPECT_FALSE(handle);
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(PowerUpTally::Get().crownsByMagnet, 1);
}

TEST_F(Kinds, TheMagnetsVolumeNeverReportsToTheCar) {
    struct Case {
        const char* name;
        bool ownBody;  // authored with a body of its own; else the magnet gives it one
    };
    for (const Case c : {Case{"authored body", true}, Case{"missing body", false}}) {
        SCOPED_TRACE(c.name);
        auto* magnet = dynamic_cast<CoinMagnet*>(manager->GetPowerupTemplate(Type::CoinMagnet));
        ASSERT_NE(magnet, nullptr);
        engine::GameObject& volume = magnet->_volume->gameObject();
        if (!c.ownBody) {
            if (auto* body = volume.GetComponent<engine::Rigidbody>())
                engine.DestroyImmediate(*body);
        }
        StartRun();
        testing_support::LogCapture log;
        PickUp(Type::CoinMagnet);
        // In the magnet's reach, beside the car's own box.
        HitTarget& rock = MakeTarget("Obstacle", Ahead(8, -3));
        engine::GameObject& crown = engine::GameObject::Create("Crown");
        crown.SetTag("Gem");
        crown.transform().SetPosition(Ahead(10, 3));
        Gem& gem = crown.AddComponent<Gem>();
        crown.AddComponent<engine::SphereCollider>(engine::Vec3(0), 0.85f).SetIsTrigger(true);
        Frames(2);
        EXPECT_TRUE(car->GameStarted());
        EXPECT_EQ(rock.hits, 0);
        // Drawn in (flying to the car), not picked up as if the car had driven through it.
        EXPECT_TRUE(gem.Collected());
        EXPECT_EQ(crown.transform().Parent(), nullptr);
        EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), c.ownBody ? 0 : 1);
        engine.DestroyImmediate(rock.gameObject());
        engine.DestroyImmediate(crown);
        holder->ResetPowerUps();
        Frames(1);
    }
}

class Bullets : public Kinds {
protected:
    void SetUp() override {
        Kinds::SetUp();
        turret = dynamic_cast<TurretPowerUp*>(manager->GetPowerupTemplate(Type::Turret));
        ASSERT_NE(turret, nullptr);
        turret->_timeBetweenBullets = 100;  // one shot at the start
        turret->_duration = 50;
        engine::GameObject& fx = engine::GameObject::Create("Explosion", &engine.TemplateScene());
        engine::ParticleSettings settings;
        settings.duration = 0.6f;
        settings.looping = false;
        settings.play_on_awake = false;
        fx.AddComponent<engine::ParticleSystem>(settings);
        turret->_bullet->_explosion = &fx;
        StartRun();
        Frames(5);  // up to speed
    }
    TurretBullet* Bullet() const { return engine::FindObjectOfType<TurretBullet>(); }
    static int Explosions(const testing_support::LogCapture& log) {
        int n = 0;
        for (const auto& e : log.Entries())
            n += e.message == "playing explosion!" ? 1 : 0;
        return n;
    }
    TurretPowerUp* turret = nullptr;
};

TEST_F(Bullets, ABulletBreaksAsManyAsItsHealthAndExplodesAtTheLast) {
    struct Case {
        const char* name;
        std::vector<const char*> tags;  // what stands in its lane, 6 units apart
        std::vector<int> broken;        // which of them it breaks
    };
    const Case cases[] = {
        // Rocks and traffic cars meet the bullet alike: an "Obstacle" contact with a burst.
        {"rocks and traffic", {"Obstacle", "Obstacle", "Obstacle", "Obstacle"}, {1, 1, 1, 0}},
        {"a crate first", {"DestructableObject", "Obstacle", "Obstacle", "Obstacle"}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HitTarget*> targets;
        for (std::size_t i = 0; i < c.tags.size(); ++i)
            targets.push_back(&MakeTarget(c.tags[i], Ahead(12.0f + 6.0f * static_cast<float>(i))));
        testing_support::LogCapture log;
        PickUp(Type::Turret);
        ASSERT_NE(Bullet(), nullptr);
        EXPECT_EQ(Bullet()->Health(), 3);
        // The bullet (55 units a second) is past them all before the car (30) reaches any it
        // left standing.
        Seconds(0.7);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE(i);
            const int broke = targets[i]->hits + targets[i]->explosions;
            EXPECT_EQ(broke, c.broken[i]);
        }
        EXPECT_EQ(Bullet(), nullptr);
        EXPECT_EQ(Explosions(log), 1);
        for (HitTarget* t : targets)
            engine.DestroyImmediate(t->gameObject());
        holder->ResetPowerUps();
        Seconds(2.0);
    }
}

TEST_F(Bullets, ABulletExplodesOnceWhateverItMeetsAfter) {
    turret->_bulletHealth = 1;
    HitTarget& first = MakeTarget("Obstacle", Ahead(12));
    HitTarget& second = MakeTarget("Obstacle", Ahead(12.2f));
    testing_support::LogCapture log;
    const std::int64_t before = audio->SoundsRequested();
    PickUp(Type::Turret);
    Seconds(0.3);  // the bullet is there, the car not yet
    EXPECT_EQ(first.hits + second.hits, 1);
    EXPECT_EQ(Explosions(log), 1);
    // The pick-up, the shot, one explosion and one hit.
    EXPECT_EQ(audio->SoundsRequested() - before, 4);
    engine.DestroyImmediate(first.gameObject());
    engine.DestroyImmediate(second.gameObject());
    Seconds(3.0);  // past its lifetime
    EXPECT_EQ(Explosions(log), 1);

    // A contact and the end of its lifetime in one frame: still one explosion and one sound.
    TurretBullet& bullet = engine.Instantiate(*turret->_bullet.Get());
    bullet.SetUp(*car, 25, 2.5f, 3);
    const std::int64_t sounds = audio->SoundsRequested();
    bullet.ExplodeBullet();
    bullet.ExplodeBullet();
    EXPECT_EQ(Explosions(log), 2);
    EXPECT_EQ(audio->SoundsRequested() - sounds, 1);
}

TEST_F(Bullets, ABulletRidesOnAcrossSegmentEnds) {
    RoadMesh* start = car->CurrentMesh();
    ASSERT_NE(start, nullptr);
    // Close to the end of the car's segment.
    while (car->CurrentMesh() == start && car->SplinePercent() < 0.9)
        Frames(1);
    ASSERT_EQ(car->CurrentMesh(), start);
    RoadMesh* next = start->NextMesh();
    ASSERT_NE(next, nullptr);
    RoadMesh* after = next->NextMesh();
    ASSERT_NE(after, nullptr);
    PickUp(Type::Turret);
    TurretBullet* bullet = Bullet();
    ASSERT_NE(bullet, nullptr);
    engine::Handle<TurretBullet> handle(bullet);
    std::set<RoadMesh*> ridden;
    while (handle) {
        ridden.insert(bullet->CurrentRoadMesh());
        Frames(1);
    }
    // 55 units a second for 2.5 s over 30-unit segments.
    EXPECT_GE(ridden.size(), 4u);
    EXPECT_TRUE(ridden.count(start));
    EXPECT_TRUE(ridden.count(next));
    EXPECT_TRUE(ridden.count(after));
}

TEST_F(Bullets, ABulletWithoutARoadExplodesAtOnce) {
    engine::GameObject& object = engine::GameObject::Create("Roadless");
    Car& roadless = object.AddComponent<DriftCar>();
    Frames(1);
    ASSERT_EQ(roadless.CurrentMesh(), nullptr);
    testing_support::LogCapture log;
    TurretBullet& bullet = engine.Instantiate(*turret->_bullet.Get());
    engine::Handle<TurretBullet> handle(&bullet);
    bullet.SetUp(roadless, 25, 2.5f, 3);
    EXPECT_TRUE(bullet.Exploded());
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Explosions(log), 1);
}

TEST_F(Bullets, TheTurretFiresOnlyWhileTheRunLasts) {
    turret->_timeBetweenBullets = 0.35f;
    PickUp(Type::Turret);
    Seconds(1.0);
    EXPECT_EQ(PowerUpTally::Get().bulletsFired, 3);
    car->Die(true);
    Seconds(1.0);
    EXPECT_EQ(PowerUpTally::Get().bulletsFired, 3);
}

}  // namespace
}  // namespace powerup_test
