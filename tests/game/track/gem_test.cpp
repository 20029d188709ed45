/*
 * Steps crowns, placed rocks and hovering looks through engine frames and reads back their
 * transforms, coin counts and lifetimes. The base fixture builds one tuning object and one car,
 * then runs a first frame; one derived fixture gives the car a trigger volume before that frame,
 * and another installs the tween manager that the hover tests run with. The crown tests take a
 * crown through collection, flight and pick-up, either by calling the car's handlers directly or
 * by letting physics report the contact. A picked-up crown ends up destroyed, so those tests watch
 * it through a handle instead of the reference.
 */
#include <gtest/gtest.h>

#include "game/track/gem.h"
#include "game/track/hover_visual.h"
#include "game/track/obstacle_particle_system.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/placed_objects.h"
#include "game/track/track_types.h"
#include "game/vehicle/vehicle_fixture.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

namespace {

using engine::Vec3;

class Crowns : public vehicle_test::VehicleFixture {
protected:
    // The order matters: types are registered before components are added, and the car exists
    // before the hook runs, so a derived fixture can dress it before its first frame.
    void SetUp() override {
        VehicleFixture::SetUp();
        RegisterTrackTypes();
        data = std::make_shared<GemData>();
        data->initialMoveSpeed = 1;
        data->acceleration = 1;
        data->scaleTime = 0.5f;
        // The curve answers 3 at both ends, so the target scale does not depend on time and the
        // expected sizes can be worked out by hand.
        data->scale = engine::AnimationCurve::Constant(0, 1, 3);
        car = &MakeCar();
        BeforeFirstFrame();
        Frames(1);
    }
    // Hook for derived fixtures. It runs once the car is made but before any frame has stepped it.
    virtual void BeforeFirstFrame() {}

    // Makes an uncollected crown with a trigger sphere of radius 1. The tuning object is the
    // fixture's own, so a test that needs other values changes it before making or picking up the
    // crown.
    Gem& MakeCrown(Vec3 at) {
        engine::GameObject& object = engine::GameObject::Create("Crown");
        object.SetTag("Gem");
        object.transform().SetPosition(at);
        object.AddComponent<engine::SphereCollider>(Vec3(0), 1.0f).SetIsTrigger(true);
        Gem& gem = object.AddComponent<Gem>();
        gem.SetData(engine::AssetRef<GemData>(data, "tuning/gem"));
        return gem;
    }

    std::shared_ptr<GemData> data;
};

TEST_F(Crowns, AFlyingCrownStepsByItsSpeedTimesThePhysicsStep) {
    // Two frame lengths give the same expected steps, which shows that a crown moves by the fixed
    // physics step and not by the length of the frame.
    for (float frameTime : {1.0f / 60.0f, 1.0f / 30.0f}) {
        Gem& gem = MakeCrown(Vec3(0, 0, 100));
        gem.SetCollected(true);
        float previous = 100;
        for (int frame = 1; frame <= 3; ++frame) {
            Frames(1, frameTime);
            const float z = gem.transform().Position().z;
            // Speed starts at 1 and grows by the acceleration of 1 after each frame, so frames 1,
            // 2 and 3 move the crown by 1, 2 and 3 fixed steps. The growth is per frame and is not
            // multiplied by time.
            EXPECT_NEAR(previous - z, static_cast<float>(frame) * engine::Time::FixedDeltaTime(),
                        1e-4f)
                << "frame " << frame << " at " << frameTime;
            previous = z;
        }
        engine.DestroyImmediate(gem.gameObject());
    }
}

TEST_F(Crowns, AFlyingCrownStopsAtTheCar) {
    // The crown starts 0.05 along z. Speeds 1 to 5 add up to 15 fixed steps of travel on offer, so
    // a distance of zero shows the last move ends on the car without overshooting.
    Gem& gem = MakeCrown(Vec3(0, 0, 0.05f));
    gem.SetCollected(true);
    Frames(5);
    EXPECT_NEAR(glm::distance(gem.transform().Position(), car->transform().Position()), 0, 1e-5f);
}

TEST_F(Crowns, ACrownOnTheRoadStaysPut) {
    Gem& gem = MakeCrown(Vec3(0, 0, 100));
    Frames(10);
    EXPECT_EQ(gem.transform().Position(), Vec3(0, 0, 100));
    EXPECT_EQ(gem.ObjectType(), GObjectType::Crown);
}

TEST_F(Crowns, APickedUpCrownRidesWithTheCarScalesAndGoes) {
    Gem& gem = MakeCrown(Vec3(0, 0, 4));
    // The handle turns false once the object is destroyed; after that the reference to the crown
    // must not be used.
    engine::Handle<engine::GameObject> handle(&gem.gameObject());
    gem.PickedUp();
    EXPECT_EQ(gem.transform().Parent(), &car->transform());
    // The pick-up call makes the first scaling step itself, before any frame: 1 + 0.9 * (3 - 1) =
    // 2.8. The next frame covers nine tenths of what is left: 2.8 + 0.9 * 0.2 = 2.98.
    EXPECT_NEAR(gem.transform().LocalScale().x, 2.8f, 1e-5f) << "nine tenths of the way to 3";
    Frames(1);
    EXPECT_NEAR(gem.transform().LocalScale().x, 2.98f, 1e-5f);
    // At 60 frames a second, 29 frames make 0.483 s, just under the scale time of 0.5 s, and the
    // two after them make 0.517 s, just over it.
    Frames(28);
    EXPECT_TRUE(handle) << "still scaling before 0.5 s";
    Frames(2);
    EXPECT_FALSE(handle);
}

TEST_F(Crowns, WithNoScaleTimeTheCrownGoesAtOnceUnscaled) {
    data->scaleTime = 0;
    Gem& gem = MakeCrown(Vec3(0, 0, 4));
    engine::Handle<engine::GameObject> handle(&gem.gameObject());
    // With a scale time of zero the crown is destroyed inside this call, with no frame in between,
    // so only the handle may be read afterwards.
    gem.PickedUp();
    EXPECT_FALSE(handle);
}

TEST_F(Crowns, ACrownTheMagnetDrewInCountsOnceWhenItReachesTheCar) {
    int coins = 0;
    car->OnCollectCoin().Add([&] { ++coins; });
    Gem& gem = MakeCrown(Vec3(0, 0, 10));
    auto& collider = *gem.GetComponent<engine::SphereCollider>();
    // The magnet's route counts the coin straight away and marks the crown collected, which sets
    // it flying. The later contact with the car must then finish the pick-up without adding to the
    // count.
    car->CollideCoin(collider);
    EXPECT_EQ(coins, 1);
    EXPECT_TRUE(gem.Collected());
    car->TriggerEnter(collider);
    EXPECT_EQ(coins, 1) << "the same crown reaching the car's own volume";
    EXPECT_FALSE(collider.enabled());

    // A crown that the magnet did not draw in takes its count from the contact itself, so the
    // guard against double counting must not swallow this one.
    Gem& other = MakeCrown(Vec3(0, 0, 20));
    car->TriggerEnter(*other.GetComponent<engine::SphereCollider>());
    EXPECT_EQ(coins, 2) << "a crown driven through counts";
}

// The car with its own trigger volume, as the main scene has it.
class CrownContacts : public Crowns {
protected:
    // These parts go on before the first frame, so contacts come from the physics step and not
    // from a test calling the car's handler. The box centre is raised by 0.5, the height at which
    // the test below places its crown.
    void BeforeFirstFrame() override {
        engine::GameObject& object = car->gameObject();
        object.AddComponent<engine::BoxCollider>(Vec3(0, 0.5f, 0), Vec3(1, 1, 2))
            .SetIsTrigger(true);
        object.AddComponent<engine::Rigidbody>();
        object.AddComponent<CollisionEventForwarding>();
    }
};

TEST_F(CrownContacts, AMagnetisedCrownFliesIntoTheCarAndCountsOnce) {
    int coins = 0;
    car->OnCollectCoin().Add([&] { ++coins; });
    Gem& gem = MakeCrown(Vec3(0, 0.5f, 12));
    engine::Handle<engine::GameObject> handle(&gem.gameObject());
    car->CollideCoin(*gem.GetComponent<engine::SphereCollider>());
    EXPECT_EQ(coins, 1);
    int frames = 0;
    // The handle is tested first so that a destroyed crown is not read. The cap of 240 frames
    // turns a crown that never arrives into a failed assertion instead of an endless loop.
    while (handle && gem.transform().Parent() != &car->transform() && frames < 240) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(gem.transform().Parent(), &car->transform()) << "the car's volume met the crown";
    EXPECT_EQ(coins, 1) << "counted by the magnet only";
    // Forty frames at 60 a second are about 0.67 s, which outlasts the scale time of 0.5 s.
    Frames(40);
    EXPECT_FALSE(handle) << "picked up and gone";
    EXPECT_EQ(coins, 1);
}

TEST_F(Crowns, ACarHittingAPlacedRockBurstsItsLookByInvincibility) {
    const struct {
        bool invincible;
        // The template's burst holds 12 particles, a number that matches neither case, so both 30
        // and 4 have to be set by the hit.
        int particles;
    } cases[] = {{false, 30}, {true, 4}};
    for (const auto& c : cases) {
        engine::GameObject& burst = engine::GameObject::Create("burst", &engine.TemplateScene());
        engine::ParticleSettings settings;
        settings.play_on_awake = false;
        settings.looping = false;
        settings.bursts.push_back({0, 12});
        burst.AddComponent<engine::ParticleSystem>(settings);
        engine::GameObject& look = engine::GameObject::Create("look", &engine.TemplateScene());
        look.AddComponent<ObstacleParticleSystem>()._particleSystem = &burst;
        auto looks = std::make_shared<ObstacleThemeData>();
        looks->obstacleThemes.push_back({{engine::Handle<engine::GameObject>(&look)}});

        engine::GameObject& rock = engine::GameObject::Create("rock");
        rock.SetTag("Obstacle");
        auto& box = rock.AddComponent<engine::BoxCollider>(Vec3(0), Vec3(2));
        box.SetIsTrigger(true);
        auto& object = rock.AddComponent<StaticObstacle>();
        object.themeData = engine::AssetRef<ObstacleThemeData>(looks, "tuning/rock_looks");
        // The look is built from the theme data, so the data has to be assigned first; without a
        // look the hit would have nothing to burst.
        object.UpdateDisplayObject(true);
        engine::Handle<engine::GameObject> handle(&rock);
        // One car serves both cases, so invincibility is set explicitly each time, and before the
        // contact that reads it.
        car->SetInvinsibilityEnabled(c.invincible);
        car->TriggerEnter(box);
        EXPECT_FALSE(handle) << "the hit rock goes";
        std::vector<engine::ParticleSystem*> systems;
        engine.FindObjectsOfType(systems);
        // The rock is gone but its burst lives on by itself. The single result also relies on the
        // search passing over the template scene, where the original burst sits.
        ASSERT_EQ(systems.size(), 1u);
        EXPECT_EQ(systems[0]->settings().bursts[0].count, c.particles);
        // The leftover burst is removed so that the next case again finds exactly one.
        engine.DestroyImmediate(systems[0]->gameObject());
    }
}

TEST_F(Crowns, APlacedAgainCrownIsBackOnTheRoadUncounted) {
    Gem& gem = MakeCrown(Vec3(0, 0, 10));
    // Claiming answers true once and false after that, until a reset makes the crown claimable
    // again.
    EXPECT_TRUE(gem.ClaimCoin());
    EXPECT_FALSE(gem.ClaimCoin());
    gem.SetCollected(true);
    // Three frames of flight raise the speed above its initial value, so the comparison after the
    // reset has something to undo.
    Frames(3);
    gem.Reset();
    EXPECT_FALSE(gem.Collected());
    EXPECT_EQ(gem.MoveSpeed(), data->initialMoveSpeed);
    EXPECT_TRUE(gem.ClaimCoin());
}

class Hover : public Crowns {
protected:
    // Built with the fixture, so it is in place before the set-up runs the first frame, and it is
    // destroyed before the base fixture that owns the engine.
    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
};

TEST_F(Hover, AStillVisualStaysStill) {
    engine::GameObject& object = engine::GameObject::Create("box");
    object.transform().SetPosition(Vec3(0, 2, 0));
    auto& hover = object.AddComponent<HoverVisual>();
    hover._move = false;
    Frames(60);
    EXPECT_EQ(object.transform().Position(), Vec3(0, 2, 0));
    // A quaternion and its negative are the same rotation, so the size of w is compared and not
    // its sign.
    EXPECT_NEAR(std::abs(object.transform().LocalRotation().w), 1, 1e-6f);
}

TEST_F(Hover, ALookBobsAboveItsPlacedObjectWhereverThatIsPut) {
    engine::GameObject& placed = engine::GameObject::Create("crown");
    engine::GameObject& look = engine::GameObject::Create("look");
    look.transform().SetParent(&placed.transform(), false);
    auto& hover = look.AddComponent<HoverVisual>();
    hover._move = true;
    hover._rotateTime = 1;
    hover._height = 0.5f;
    Frames(3);  // the look starts moving before its crown is placed
    placed.transform().SetPosition(Vec3(4, 7, 30));
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        // The crown moved from height 0 to 7 after the bob began. A bob aimed at fixed world
        // heights would stay near 0 and read about -7 here.
        const float above = look.transform().Position().y - 7;
        EXPECT_GE(above, -0.5f - 1e-3f) << "frame " << i;
        EXPECT_LE(above, 0.5f + 1e-3f) << "frame " << i;
    }
}

TEST_F(Hover, TheBobIsInWorldHeightUnderATiltedOrScaledParent) {
    // A crown on a banked, scaled holder still bobs straight up by its height in world units.
    engine::GameObject& placed = engine::GameObject::Create("holder");
    placed.transform().SetPosition(Vec3(1, 3, 5));
    placed.transform().SetRotation(engine::Euler(0, 0, 60));
    placed.transform().SetLocalScale(Vec3(2));
    engine::GameObject& look = engine::GameObject::Create("look");
    look.transform().SetParent(&placed.transform(), false);
    auto& hover = look.AddComponent<HoverVisual>();
    hover._move = true;
    hover._rotateTime = 1;
    hover._height = 0.5f;
    Frames(1);
    const Vec3 rest = placed.transform().Position();
    Frames(30);
    const Vec3 top = look.transform().Position();
    EXPECT_NEAR(top.y - rest.y, 0.5f, 2e-3f);
    // A bob of 0.5 in the parent's own space would be doubled by the scale to 1 unit along an up
    // tilted by 60 degrees. That rises by the right 0.5 but slides 0.87 sideways, so this check is
    // the one that tells the two apart.
    EXPECT_NEAR(top.x, rest.x, 1e-3f) << "straight up, not along the tilted parent's up";
    EXPECT_NEAR(top.z, rest.z, 1e-3f);
    Frames(30);
    EXPECT_NEAR(look.transform().Position().y, rest.y, 2e-3f);
    // Many cycles later the bob still swings between the same heights.
    float low = 1e9f;
    float high = -1e9f;
    // At 60 frames a second this spans ten cycles of one second. An error of 0.001 carried over
    // from each cycle would add up to 0.01 and break the 0.005 tolerance.
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        low = std::min(low, look.transform().Position().y - rest.y);
        high = std::max(high, look.transform().Position().y - rest.y);
    }
    EXPECT_NEAR(low, 0.0f, 5e-3f);
    EXPECT_NEAR(high, 0.5f, 5e-3f);
}

TEST_F(Hover, AMovingVisualSpinsHalfATurnAndBobsUpInHalfItsTime) {
    engine::GameObject& object = engine::GameObject::Create("box");
    object.transform().SetPosition(Vec3(0, 2, 0));
    auto& hover = object.AddComponent<HoverVisual>();
    hover._move = true;
    hover._rotateTime = 1;
    hover._height = 0.5f;
    // One frame starts the motion and 30 more make half of the one-second cycle.
    Frames(31);
    EXPECT_NEAR(object.transform().Position().y, 2.5f, 1e-3f);
    const Vec3 forward = object.transform().Rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.z, -1, 1e-3f) << "half a turn about the vertical";
    Frames(30);
    // The way down starts from the height read as the way up ends, a frame's step short.
    EXPECT_NEAR(object.transform().Position().y, 2.0f, 2e-3f) << "and back down by the same";
    EXPECT_NEAR((object.transform().Rotation() * Vec3(0, 0, 1)).z, 1, 1e-3f);
}

}  // namespace
