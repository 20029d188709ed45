// The car's contacts: dispatch by tag, obstacle hits, crowns, jumps and falls off the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/road/road_mesh.h"
#include "game/vehicle/collision_event_forwarding.h"
#include "game/vehicle/contact_services.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/case_name.h"
#include "vehicle_fixture.h"

namespace vehicle_test {
namespace {

// Records the calls the tests check: sounds by group name, crash positions, and the numbers of
// fall deaths and trophies. Calls about the engine sound are ignored. Both play calls feed the one
// sounds list, so Count cannot tell a sound played at a position from one played at a transform.
class AudioStandIn : public engine::Component, public VehicleAudio {
public:
    void UpdateEnginePitch(float) override {}
    void StopAllEngines() override {}
    void PlaySoundAtPosition(std::string_view group, engine::Vec3) override {
        sounds.emplace_back(group);
    }
    void CarDeathByFall(engine::Vec3) override { ++fall_deaths; }
    void PlaySoundAtTransform(std::string_view group, const engine::Transform&) override {
        sounds.emplace_back(group);
    }
    void CarCrash(engine::Vec3 position) override { crashes.push_back(position); }
    void CollectTrophy(const engine::Transform&) override { ++trophies; }

    int Count(std::string_view group) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), group));
    }

    std::vector<std::string> sounds;
    std::vector<engine::Vec3> crashes;
    int fall_deaths = 0;
    int trophies = 0;
};

// Answers to everything a track object can be asked, so a wrong dispatch shows.
class TrackObjectStandIn : public engine::Component,
                           public CollectableCrown,
                           public DestructableTarget,
                           public ObstacleHitParticles {
public:
    void PickedUp() override { ++picked; }
    void SetCollected(bool c) override { collected = c; }
    // True for the first call only, because claims is compared before it is raised; later calls
    // still add to the count.
    bool ClaimCoin() override { return claims++ == 0; }
    void Explode() override { ++explosions; }
    // Keeps each amount rather than a total, so one burst of 30 differs from two bursts of 15.
    void PlayHitParticles(int amount) override { particles.push_back(amount); }

    int picked = 0;
    bool collected = false;
    int claims = 0;
    int explosions = 0;
    std::vector<int> particles;
};

// Kept apart from TrackObjectStandIn so that an object tagged "PowerUp" can be placed with or
// without a pickup on it.
class BoxStandIn : public engine::Component, public PowerUpPickup {};

class Contacts : public VehicleFixture {
protected:
    // The level of VehicleFixture::MakeLevel with a trigger volume on the car and a sound
    // facade; the run has started and the car is moving forward from z = 0.
    void MakeContactLevel() {
        audio = &engine::GameObject::Create("Audio").AddComponent<AudioStandIn>();
        road = &MakeRoad();
        car = &MakeCar();
        engine::GameObject& object = car->gameObject();
        auto& volume = object.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.5f, 0),
                                                                engine::Vec3(1, 1, 2));
        volume.SetIsTrigger(true);
        object.AddComponent<engine::Rigidbody>();
        object.AddComponent<CollisionEventForwarding>();
        jump = std::make_shared<JumpData>();
        // The height curve climbs from 0 to 1 at half time and returns to 0, so with jumpHeight 4
        // the peak is 4 units, halfway through the jump. The pitch curve stays at -15 throughout.
        jump->jumpAnimation = engine::AnimationCurve{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
        jump->rotationAnimation = engine::AnimationCurve::Constant(0, 1, -15);
        jump->jumpHeight = 4;
        jump->jumpTime = 1;
        // The car refers to the same JumpData that the jump member holds, so a test can still
        // change its time or weight after the level is built.
        car->_jumpData = engine::AssetRef<JumpData>(jump, "tuning/jump");
        camera = &MakeCamera();
        Frames(1);
        car->NewSceneLoaded();
        Frames(150);
        StartRun();
    }

    // A trigger box on the road ahead of the car.
    engine::GameObject& Place(const std::string& tag, float z) {
        engine::GameObject& object = engine::GameObject::Create(tag + " object");
        object.SetTag(tag);
        object.transform().SetPosition({0, 0.5f, z});
        auto& box = object.AddComponent<engine::BoxCollider>(engine::Vec3(0), engine::Vec3(2));
        box.SetIsTrigger(true);
        return object;
    }

    // Switches the colliders of the road meshes found at the time of the call, which is how tests
    // take the ground away and give it back. A mesh without a MeshCollider is skipped, and a
    // segment created afterwards is not touched by this call.
    void SetRoadSolid(bool solid) {
        std::vector<RoadMesh*> meshes;
        engine.FindObjectsOfType(meshes);
        for (RoadMesh* mesh : meshes)
            if (auto* collider = mesh->GetComponent<engine::MeshCollider>())
                collider->SetEnabled(solid);
    }

    // Written to both settings objects, so the ramp is the same whether the controller uses the
    // free or the lane-based data.
    void SetRampTime(float seconds) {
        free_data->TimeToCompleteSpeed = seconds;
        lane_data->TimeToCompleteSpeed = seconds;
    }

    AudioStandIn* audio = nullptr;
    std::shared_ptr<JumpData> jump;
};

using testing_support::PrintTo;

// One row of the dispatch table: the object to place, then the expected outcome. Rows fill the
// fields by position, and picked, explosions and boxes are neighbours of one type, so swapping two
// of them would still compile but change what the rows mean.
struct DispatchCase {
    const char* name;
    const char* tag;
    bool box;
    bool disabled;
    bool dies;
    int coins;
    int picked;
    int explosions;
    int boxes;
    bool jumps;
};

class Dispatch : public Contacts, public testing::WithParamInterface<DispatchCase> {};

// Each row checks all the outcomes, including those that must not happen, so a contact that
// reaches a second handler fails as well as one that reaches none.
TEST_P(Dispatch, EachTagHasItsOwnOutcome) {
    const DispatchCase c = GetParam();
    MakeContactLevel();
    int coins = 0;
    car->OnCollectCoin().Add([&] { ++coins; });
    engine::GameObject& object = Place(c.tag, 8);
    auto& standIn = object.AddComponent<TrackObjectStandIn>();
    if (c.box)
        object.AddComponent<BoxStandIn>();
    bool jumped = false;
    // The jump state is polled after each frame and remembered, so the check does not depend on a
    // jump still running when the loop ends.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        jumped = jumped || car->HitJump();
    }
    // A contact that was acted on leaves the box collider disabled. An unknown tag, or "PowerUp"
    // with no pickup on the object, leaves it enabled.
    EXPECT_EQ(!object.GetComponent<engine::BoxCollider>()->enabled(), c.disabled);
    EXPECT_EQ(!car->GameStarted(), c.dies);
    EXPECT_EQ(coins, c.coins);
    EXPECT_EQ(standIn.picked, c.picked);
    EXPECT_EQ(standIn.explosions, c.explosions);
    EXPECT_EQ(powerups->boxes, c.boxes);
    if (c.boxes > 0) {
        EXPECT_EQ(powerups->last_box, object.GetComponent<BoxStandIn>());
    }
    EXPECT_EQ(jumped, c.jumps);
    EXPECT_EQ(audio->Count("PULayTrap"), c.jumps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Car, Dispatch,
    testing::Values(
        DispatchCase{"Obstacle", "Obstacle", false, true, true, 0, 0, 0, 0, false},
        DispatchCase{"Gem", "Gem", false, true, false, 1, 1, 0, 0, false},
        DispatchCase{"Destructable", "DestructableObject", false, true, false, 0, 0, 1, 0, false},
        DispatchCase{"Jump", "Jump", false, true, false, 0, 0, 0, 0, true},
        DispatchCase{"PowerUpBox", "PowerUp", true, true, false, 0, 0, 0, 1, false},
        DispatchCase{"PowerUpWithoutBoxStaysEnabled", "PowerUp", false, false, false, 0, 0, 0, 0,
                     false},
        DispatchCase{"TagsAreCaseSensitive", "obstacle", false, false, false, 0, 0, 0, 0, false},
        DispatchCase{"OtherTagIgnored", "Untagged", false, false, false, 0, 0, 0, 0, false}),
    testing_support::CaseName());

struct ObstacleCase {
    const char* name;
    bool invincible;
    int particles;
    bool dies;
    float shake;
};

class ObstacleHits : public Contacts, public testing::WithParamInterface<ObstacleCase> {};

// Particles and camera shake come with the hit in both rows, in different strengths. The crash
// sound, the death and the end of the run depend on invincibility.
TEST_P(ObstacleHits, KillUnlessInvincible) {
    const ObstacleCase c = GetParam();
    MakeContactLevel();
    car->SetInvinsibilityEnabled(c.invincible);
    int deaths = 0;
    car->onVehicleDie.Add([&] { ++deaths; });
    engine::GameObject& obstacle = Place("Obstacle", 8);
    auto& standIn = obstacle.AddComponent<TrackObjectStandIn>();
    Frames(30);
    // Comparing with a list of one element checks the amount and also that the obstacle was hit
    // exactly once.
    EXPECT_EQ(standIn.particles, std::vector<int>{c.particles});
    EXPECT_FLOAT_EQ(camera->ShakeWeight(), c.shake);
    EXPECT_TRUE(camera->ScreenShakeOn());
    // This has to be an ASSERT: crashes[0] is read below, and on an empty list that would be out
    // of bounds.
    ASSERT_EQ(audio->crashes.size(), c.dies ? 1u : 0u);
    if (c.dies) {
        EXPECT_EQ(audio->crashes[0], obstacle.transform().Position());
    }
    // Deaths are read only after these further frames, so onVehicleDie may fire some time after
    // the crash. They also give the invincible car time to get beyond z = 30, well past the
    // obstacle at 8.
    Frames(95);
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
    if (!c.dies) {
        EXPECT_TRUE(car->GameStarted());
        EXPECT_GT(car->transform().Position().z, 30.0f) << "the car drove on";
    }
}

INSTANTIATE_TEST_SUITE_P(Car, ObstacleHits,
                         testing::Values(ObstacleCase{"Crash", false, 30, true, 1.0f},
                                         ObstacleCase{"Invincible", true, 4, false, 1.2f}),
                         testing_support::CaseName());

// A listener may clear the list or add another while a contact is passed on: the one running
// finishes, the cleared ones are not called, and an added one hears from the next contact on.
TEST_F(Contacts, ForwardingSurvivesListenersChangingTheList) {
    // No level is needed here: the test calls OnTriggerEnter by hand and passes the volume's own
    // collider.
    engine::GameObject& object = engine::GameObject::Create("Volume");
    auto& volume = object.AddComponent<engine::BoxCollider>(engine::Vec3(0), engine::Vec3(1));
    auto& forwarding = object.AddComponent<CollisionEventForwarding>();
    CollisionEventForwarding::TriggerColliderEvent& event = forwarding.Event_HitTrigger;
    std::vector<std::string> heard;
    event.Add([&](engine::Collider&) {
        heard.push_back("adder");
        // The count is 2 only while the adder and the clearer are the whole list. The listener
        // added here is removed again by the clearer, which runs next, so the count ends at 0.
        if (event.Count() == 2)
            event.Add([&](engine::Collider&) { heard.push_back("added"); });
    });
    // A string of 64 characters normally keeps its text on the heap, so reading it after Clear
    // shows whether the running callable was kept alive until it returned.
    event.Add([&, big = std::string(64, 'x')](engine::Collider&) {
        heard.push_back("clearer");
        event.Clear();
        heard.push_back(big.substr(0, 1));  // its captures are still alive
    });
    forwarding.OnTriggerEnter(volume);
    EXPECT_EQ(heard, (std::vector<std::string>{"adder", "clearer", "x"}));
    EXPECT_EQ(event.Count(), 0u);
    event.Add([&](engine::Collider&) { heard.push_back("late"); });
    forwarding.OnTriggerEnter(volume);
    EXPECT_EQ(heard.back(), "late");
}

// The obstacle carries no ObstacleHitParticles component, so the crash must not depend on finding
// one.
TEST_F(Contacts, AnObstacleWithoutParticlesStillKills) {
    MakeContactLevel();
    Place("Obstacle", 8);
    Frames(30);
    EXPECT_FALSE(car->GameStarted());
    EXPECT_EQ(audio->crashes.size(), 1u);
}

// The 90 frames take the car right through the crown, so a second count on the way would show up
// in coins, picked or trophies.
TEST_F(Contacts, ACrownDrivenThroughCountsOnce) {
    MakeContactLevel();
    int coins = 0;
    car->OnCollectCoin().Add([&] { ++coins; });
    auto& crown = Place("Gem", 8).AddComponent<TrackObjectStandIn>();
    Frames(90);
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(crown.picked, 1);
    EXPECT_EQ(audio->trophies, 1);
    EXPECT_FALSE(crown.collected) << "driving through leaves the magnet flag alone";
}

TEST_F(Contacts, TheMagnetCountsCrownsSilentlyAndFlagsThem) {
    MakeContactLevel();
    int coins = 0;
    car->OnCollectCoin().Add([&] { ++coins; });
    // Placed far down the road so that the car's own trigger volume does not reach them;
    // CollideCoin is called directly and no frame runs in between.
    engine::GameObject& far = Place("Gem", 200);
    auto& crown = far.AddComponent<TrackObjectStandIn>();
    engine::GameObject& plain = Place("Gem", 300);
    car->CollideCoin(*far.GetComponent<engine::BoxCollider>());
    car->CollideCoin(*plain.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(coins, 1) << "only the object with a crown counts";
    EXPECT_TRUE(crown.collected);
    EXPECT_EQ(crown.picked, 0);
    EXPECT_EQ(audio->trophies, 0);
}

TEST_F(Contacts, AJumpLiftsTheCarPitchesItAndLandsIt) {
    MakeContactLevel();
    // Height of the car above the road's centre line.
    auto lift = [&] { return car->transform().Position().y - car->GetResult()->position.y; };
    Place("Jump", 8);
    float highest = 0;
    float highestCar = 0;
    float steepest = 0;
    int jumpFrames = 0;
    // 120 frames cover the jump of about one second and leave time to settle on the road before
    // the final checks.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        highest = std::max(highest, car->Offset().y);
        highestCar = std::max(highestCar, lift());
        if (car->HitJump()) {
            ++jumpFrames;
            // Height and pitch live on different objects: the offset lifts the car itself, while
            // the pitch is read from the local rotation of its body.
            const engine::Quat body = car->CarObject()->transform().LocalRotation();
            steepest = std::max(steepest, std::abs(engine::EulerAngles(body).x));
        }
    }
    // 0.9 of the height is 3.6 units; the margin allows for frames that fall on either side of the
    // exact peak.
    EXPECT_GT(highest, 0.9f * jump->jumpHeight);
    EXPECT_GT(highestCar, 0.9f * jump->jumpHeight) << "the offset lifts the car";
    EXPECT_GT(steepest, 5.0f) << "the body follows the pitch curve";
    EXPECT_GT(jumpFrames, 40);
    EXPECT_LT(jumpFrames, 62) << "about one second of jump";
    EXPECT_FALSE(car->HitJump());
    EXPECT_EQ(car->Offset().y, 0.0f);
    EXPECT_NEAR(lift(), 0.0f, 1e-3f);
    EXPECT_GE(audio->Count("CarBump"), 1);
    EXPECT_TRUE(car->GameStarted());
}

struct DurationCase {
    const char* name;
    float ramp;
    float weight;
    int frames;  // after StartGame
    float expected;
};

class JumpDurations : public Contacts, public testing::WithParamInterface<DurationCase> {};

// The expected values fit jumpTime * (1 - weight * progress), with kMinJumpTime as the floor.
// Sixty frames are one second, half of a 2 s ramp, giving 1 - 1 * 0.5 = 0.5, or 1 - 0.5 * 0.5 =
// 0.75 with the lighter weight. At the end of the ramp the product would give 0, so the minimum
// applies.
TEST_P(JumpDurations, ShrinkOverTheRunButStayPositive) {
    const DurationCase c = GetParam();
    MakeContactLevel();
    SetRampTime(c.ramp);
    jump->jumpWeight = c.weight;
    // The level has already started a run. Starting again puts progress back to zero, so c.frames
    // counts from here.
    car->StartGame();
    Frames(c.frames);
    EXPECT_NEAR(car->JumpDuration(), c.expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Car, JumpDurations,
    testing::Values(DurationCase{"RunStart", 160, 1, 0, 1.0f},
                    DurationCase{"HalfwayThroughTheRamp", 2, 1, 60, 0.5f},
                    DurationCase{"LightWeightShrinksLess", 2, 0.5f, 60, 0.75f},
                    DurationCase{"EndOfTheRampIsTheMinimum", 2, 1, 120, Car::kMinJumpTime},
                    DurationCase{"PastTheRampIsTheMinimum", 2, 1, 240, Car::kMinJumpTime}),
    testing_support::CaseName());

TEST_F(Contacts, AJumpLateInTheRunStillEndsAndFallsWork) {
    MakeContactLevel();
    SetRampTime(0.5f);  // the run is already past it: the shortest jump
    Place("Jump", 8);
    bool jumped = false;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        jumped = jumped || car->HitJump();
    }
    // Both checks are needed: without the first, a jump that never began would pass as one that
    // ended.
    EXPECT_TRUE(jumped);
    EXPECT_FALSE(car->HitJump());
    SetRoadSolid(false);
    Frames(2);
    EXPECT_TRUE(car->Falling()) << "a finished jump no longer blocks falls";
}

TEST_F(Contacts, ResetEndsAJump) {
    MakeContactLevel();
    // Far longer than the test runs, so the jump cannot end by itself and only Reset can account
    // for HitJump turning false.
    jump->jumpTime = 100;
    Place("Jump", 8);
    Frames(20);
    ASSERT_TRUE(car->HitJump());
    car->Reset();
    EXPECT_FALSE(car->HitJump());
    // Runs on after the reset to show that nothing left over from the jump sets the flag or the
    // offset again.
    Frames(10);
    EXPECT_FALSE(car->HitJump());
    EXPECT_EQ(car->Offset().y, 0.0f) << "the jump routine no longer lifts the car";
}

struct FallCase {
    const char* name;
    int invincibleAt;  // frame after the road went away, or -1
    int roadBackAt;    // frame after the road went away, or -1
    bool falls;
    bool dies;
};

class Falls : public Contacts, public testing::WithParamInterface<FallCase> {};

TEST_P(Falls, TheEndOfAFallEndsTheRun) {
    const FallCase c = GetParam();
    MakeContactLevel();
    // Set on both settings objects so the hover lasts half a second in either steering mode.
    free_data->hoverTime = 0.5f;
    lane_data->hoverTime = 0.5f;
    SetRoadSolid(false);
    bool fell = false;
    int deathFrame = -1;
    // 110 frames reach past the expected death at about frame 90, so the rows that survive are
    // watched beyond that moment.
    for (int i = 0; i < 110; ++i) {
        // Changes are made before the frame is stepped, so a value of 0 takes effect before the
        // car first misses the road.
        if (i == c.invincibleAt)
            car->SetInvinsibilityEnabled(true);
        if (i == c.roadBackAt)
            SetRoadSolid(true);
        Frames(1);
        fell = fell || car->Falling();
        // Keeps only the first frame on which the run is found to be over.
        if (deathFrame < 0 && !car->GameStarted())
            deathFrame = i;
    }
    EXPECT_EQ(fell, c.falls);
    EXPECT_EQ(deathFrame >= 0, c.dies);
    EXPECT_EQ(audio->fall_deaths, c.dies ? 1 : 0);
    if (c.dies) {
        EXPECT_NEAR(deathFrame, 90, 3) << "0.5 s hover and 1 s drop";
        EXPECT_EQ(audio->Count("PULayTrap"), 1) << "the drop sound";
    }
    // A car that lands must have both its current and its wanted height back at 0, or it would go
    // on moving towards the old target.
    if (c.falls && !c.dies) {
        EXPECT_FALSE(car->Falling());
        EXPECT_EQ(car->Offset().y, 0.0f);
        EXPECT_EQ(car->WantedOffset().y, 0.0f);
    }
}

// At 60 frames a second the hover takes frames 0 to 30 and the drop about 30 to 90, so 12 and 20
// lie in the hover and 50 in the drop. Invincibility prevents a fall from starting but does not
// stop one under way, whereas a returning road ends the hover.
INSTANTIATE_TEST_SUITE_P(
    Car, Falls,
    testing::Values(FallCase{"NoRoad", -1, -1, true, true},
                    FallCase{"InvincibleWhileHovering", 12, -1, true, true},
                    FallCase{"InvincibleWhileDropping", 50, -1, true, true},
                    FallCase{"InvincibleBeforeTheMissNeverFalls", 0, -1, false, false},
                    FallCase{"RoadBackWhileHoveringLands", -1, 20, true, false}),
    testing_support::CaseName());

}  // namespace
}  // namespace vehicle_test
