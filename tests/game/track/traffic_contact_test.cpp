// Traffic contacts: obstacles smashed near the player, ramps, and the traffic car's own burst
// when it is hit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/audio/audio_manager.h"
#include "support/case_name.h"
#include "traffic_fixture.h"

namespace traffic_test {
namespace {

using testing_support::PrintTo;

struct SmashCase {
    std::string name;
    std::vector<float> chain;
    double carAt;  // on the first segment
    int trafficSegment;
    double trafficAt;
    bool smashed;
};

void PrintTo(const SmashCase& c, std::ostream* os) {
    *os << c.name;
}

class Smashing : public TrafficFixture, public testing::WithParamInterface<SmashCase> {};

TEST_P(Smashing, ObstaclesAreSmashedOnlyWithinTheDistanceOfThePlayer) {
    const SmashCase& c = GetParam();
    MakeChain(c.chain);
    TrafficCar t = MakeTrafficCar(10);
    Place(t, c.trafficSegment, c.trafficAt);
    SetPlayer(c.carAt, 0);
    GObject& rock = MakeRock(t.traffic->transform().Position());
    engine::Handle<GObject> rockHandle(rock);

    t.traffic->OnTriggerEnter(*rock.GetComponent<engine::Collider>());
    Frames(1);

    EXPECT_EQ(rockHandle.Get() == nullptr, c.smashed);
    EXPECT_EQ(LiveBursts(), c.smashed ? std::vector<int>{8} : std::vector<int>{});
    // The traffic drives on either way.
    EXPECT_TRUE(t.traffic->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, Smashing,
    testing::Values(SmashCase{"FortyAheadOnTheSameSegment", {300, 300}, 10, 0, 50, true},
                    SmashCase{"SixtyAheadOnTheSameSegment", {300, 300}, 10, 0, 70, false},
                    SmashCase{"JustBeyondFifty", {300, 300}, 10, 0, 60.5, false},
                    SmashCase{"FortyAheadAcrossTheJoint", {300, 300}, 280, 1, 20, true},
                    SmashCase{"SixtyAheadAcrossTheJoint", {300, 300}, 280, 1, 40, false},
                    // Close, but two segments on: the distance is not measured there.
                    SmashCase{"TwoSegmentsAhead", {300, 10, 300}, 295, 2, 10, false}),
    testing_support::CaseName());

using TrafficContacts = TrafficFixture;

TEST_F(TrafficContacts, ContactsWithOtherTagsChangeNothing) {
    MakeChain({300});
    TrafficCar t = MakeTrafficCar(10);
    Place(t, 0, 150);
    SetPlayer(140, 0);
    // A placed object that would break, tagged as a crown.
    GObject& other = MakeRock(t.traffic->transform().Position());
    other.gameObject().SetTag("Gem");
    engine::Handle<GObject> handle(other);

    t.traffic->OnTriggerEnter(*other.GetComponent<engine::Collider>());
    Frames(1);

    EXPECT_NE(handle.Get(), nullptr);
    EXPECT_TRUE(LiveBursts().empty());
    EXPECT_TRUE(t.traffic->gameObject().activeSelf());
}

// Through the physics step: the traffic's own trigger volume meets a rock and then a ramp.
TEST_F(TrafficContacts, DrivingIntoARockNearThePlayerSmashesItAndARampEndsTheDrive) {
    MakeChain({300});
    TrafficCar t = MakeTrafficCar(30);
    Place(t, 0, 150);
    SetPlayer(130, 0);
    t.traffic->Triggered();  // no lead: it drives from 150
    GObject& rock = MakeRock(engine::Vec3(0, 0, 145));
    engine::Handle<GObject> rockHandle(rock);
    engine::GameObject& ramp = engine::GameObject::Create("Ramp");
    ramp.SetTag("Jump");
    ramp.transform().SetPosition(engine::Vec3(0, 0, 135));
    ramp.AddComponent<engine::BoxCollider>(engine::Vec3(0, 0.5f, 0), engine::Vec3(2))
        .SetIsTrigger(true);

    Frames(12);  // 6 units: through the rock at 145, not yet at the ramp
    EXPECT_EQ(rockHandle.Get(), nullptr);
    EXPECT_EQ(LiveBursts(), std::vector<int>{8});
    EXPECT_TRUE(t.traffic->gameObject().activeSelf());

    Frames(20);  // 10 more units: into the ramp at 135
    EXPECT_FALSE(t.traffic->gameObject().activeSelf());
    EXPECT_TRUE(ramp.IsAlive());
}

TEST_F(TrafficContacts, TheBurstPlaysBothTemplatesAndRemovesThePlacedTraffic) {
    MakeChain({300});
    auto& audio = engine::GameObject::Create("Audio").AddComponent<AudioManager>();
    TrafficCar t = MakeTrafficCar(10);
    Place(t, 0, 150);
    auto* burst = t.traffic->GetComponent<TrafficParticleSystem>();
    burst->_particleSystem = &BurstTemplate();
    burst->_particleSystem2 = &BurstTemplate();
    engine::Handle<GObject> placed(t.placed);

    burst->PlayParticleSystem();
    Frames(1);

    EXPECT_EQ(placed.Get(), nullptr);
    // The templates' own burst counts, both at the traffic car.
    EXPECT_EQ(LiveBursts(), (std::vector<int>{30, 30}));
    // The rock break, at the traffic car.
    ASSERT_EQ(audio.RequestCount(), 1);
    EXPECT_EQ(audio.RequestAt(0).Group(), "EnvBreakRock");
    EXPECT_EQ(audio.RequestAt(0).kind, AudioManager::Request::Kind::PlayAt);
    Frames(60);  // their main duration is 0.5 s
    EXPECT_TRUE(LiveBursts().empty());
}

TEST_F(TrafficContacts, WithoutTemplatesTheTrafficStillGoesSilently) {
    MakeChain({300});
    auto& audio = engine::GameObject::Create("Audio").AddComponent<AudioManager>();
    TrafficCar t = MakeTrafficCar(10);
    engine::Handle<GObject> placed(t.placed);

    t.traffic->GetComponent<TrafficParticleSystem>()->PlayParticleSystem();
    Frames(1);

    EXPECT_EQ(placed.Get(), nullptr);
    EXPECT_TRUE(LiveBursts().empty());
    EXPECT_EQ(audio.RequestCount(), 0);
}

TEST_F(TrafficContacts, ThePlayersCarHittingTrafficBreaksIt) {
    MakeChain({300});
    TrafficCar t = MakeTrafficCar(10);
    Place(t, 0, 150);
    t.traffic->GetComponent<TrafficParticleSystem>()->_particleSystem = &BurstTemplate();
    engine::Handle<GObject> placed(t.placed);
    auto* volume = t.traffic->GetComponent<engine::Collider>();

    car->TriggerEnter(*volume);
    Frames(1);

    EXPECT_EQ(placed.Get(), nullptr);
    EXPECT_EQ(LiveBursts(), std::vector<int>{30});
}

// The whole way: the player's trigger volume meets a woken traffic car in its lane, through the
// physics step; the run ends and the traffic car breaks.
TEST_F(TrafficContacts, DrivingIntoOncomingTrafficEndsTheRun) {
    MakeChain({300, 300}, /*carVolume=*/true);
    MakeCamera();
    int deaths = 0;
    car->onVehicleDie.Add([&] { ++deaths; });
    TrafficCar t = MakeTrafficCar(15);
    t.traffic->GetComponent<TrafficParticleSystem>()->_particleSystem = &BurstTemplate();
    Place(t, 1, 150);  // the middle lane, where the car drives
    engine::Handle<GObject> placed(t.placed);
    car->StartGame();

    bool shownWhenHit = false;
    for (int frame = 0; frame < 60 * 20 && deaths == 0; ++frame) {
        if (placed.Get())
            shownWhenHit = t.body->activeSelf();
        Frames(1);
    }

    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(shownWhenHit) << "the traffic was awake and in sight";
    EXPECT_EQ(placed.Get(), nullptr);
    EXPECT_EQ(car->Follower()->followSpeed, 0.0f);
    // They met around the traffic's authored place, 450 units down the road.
    EXPECT_NEAR(car->transform().Position().z, 450.0f, 5.0f);
}

}  // namespace
}  // namespace traffic_test
