// Trigger volumes: which pairs report, when enters and exits are sent, to whom, and what
// happens when handlers destroy, disable or deactivate things in the middle of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/core/log.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Component;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;
using physics_test::GameObject;
using physics_test::Joined;
using physics_test::PhysicsFixture;
using physics_test::TriggerLog;

constexpr Vec3 kAway{0, 0, -10};

// A static trigger gate at the origin and a car (box with a kinematic rigidbody) that drives
// through it. The gate is created first, so its messages come first in each pair.
class Triggers : public PhysicsFixture {
protected:
    void SetUp() override {
        gate_object = &Place("Gate", {0, 0, 0});
        gate = &gate_object->AddComponent<BoxCollider>(Vec3(0), Vec3(2));
        gate->SetIsTrigger(true);
        gate_log = &gate_object->AddComponent<TriggerLog>(&journal);
        car_object = &Place("Car", kAway);
        car = &car_object->AddComponent<BoxCollider>();
        car_object->AddComponent<Rigidbody>();
        car_log = &car_object->AddComponent<TriggerLog>(&journal);
        Steps(1);
    }
    void DriveTo(Vec3 position) {
        car_object->GetComponent<Rigidbody>()->MovePosition(position);
        Steps(1);
    }
    std::string Journal() const { return Joined(journal); }

    std::vector<std::string> journal;
    GameObject* gate_object = nullptr;
    BoxCollider* gate = nullptr;
    TriggerLog* gate_log = nullptr;
    GameObject* car_object = nullptr;
    BoxCollider* car = nullptr;
    TriggerLog* car_log = nullptr;
};

TEST_F(Triggers, EnterOnceStaySilentExitOnLeaving) {
    EXPECT_EQ(Journal(), "");
    DriveTo({0, 0, 0.5f});
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate");
    EXPECT_EQ(gate_log->last_other, car) << "the trigger hears of the other collider";
    EXPECT_EQ(car_log->last_other, gate) << "the other side hears of the trigger";
    EXPECT_EQ(physics.TriggerOverlapCount(), 1);

    for (float z : {0.8f, 1.2f, -1.0f}) {
        DriveTo({0.3f, 0, z});
        Steps(3);
    }
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate") << "nothing while the pair stays overlapping";

    DriveTo({0, 0, 1.6f});  // the car's back face is 0.1 clear of the gate's front face
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate Gate-Car Car-Gate");
    EXPECT_EQ(physics.TriggerOverlapCount(), 0);
    Steps(5);
    DriveTo({0, 0, 0});
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate Gate-Car Car-Gate Gate+Car Car+Gate");
}

TEST_F(Triggers, ShapesMustTouchNotJustTheirBoxes) {
    // 0.01 apart: inside Bullet's box margins, outside the shapes.
    DriveTo({0, 0, 1.51f});
    EXPECT_EQ(Journal(), "");
    DriveTo({0, 0, 1.49f});
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate");
}

TEST_F(Triggers, FastMovesThatSkipOverTheGateReportNothing) {
    // Discrete steps: a pose before and a pose after, never both inside, means no overlap.
    DriveTo({0, 0, 5});
    EXPECT_EQ(Journal(), "");
}

// ---- Which pairs count --------------------------------------------------------------------

using testing_support::PrintTo;

struct RuleCase {
    const char* name;
    bool a_trigger, a_body;
    bool b_trigger, b_body;
    bool one_body;       // both colliders under one rigidbody (b on a child of a)
    bool body_disabled;  // the rigidbodies are disabled components
    bool ignore_layers;  // the layers of a and b are set to ignore each other
    bool reported;
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class TriggerRules : public PhysicsFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(TriggerRules, DecideWhetherAnOverlapIsReported) {
    const RuleCase& c = GetParam();
    std::vector<std::string> journal;
    GameObject& a = Place("A", {0, 0, 0}, 9);
    GameObject& b = Place("B", {0, 0, 0.5f}, 10);
    if (c.one_body)
        b.transform().SetParent(&a.transform());
    a.AddComponent<BoxCollider>().SetIsTrigger(c.a_trigger);
    b.AddComponent<SphereCollider>().SetIsTrigger(c.b_trigger);
    if (c.a_body)
        a.AddComponent<Rigidbody>().SetEnabled(!c.body_disabled);
    if (c.b_body)
        b.AddComponent<Rigidbody>().SetEnabled(!c.body_disabled);
    a.AddComponent<TriggerLog>(&journal);
    if (c.ignore_layers)
        physics.IgnoreLayerCollision(9, 10);
    Steps(2);
    EXPECT_EQ(Joined(journal), c.reported ? "A+B" : "");
    EXPECT_EQ(physics.TriggerOverlapCount(), c.reported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerRules,
    ::testing::Values(
        //        name                       aT     aB     bT     bB  one   off   ign   rep
        RuleCase{"TriggerMeetsBody", true, false, false, true, false, false, false, true},
        RuleCase{"BodyTriggerMeetsStatic", true, true, false, false, false, false, false, true},
        RuleCase{"TwoTriggersOneBody", true, false, true, true, false, false, false, true},
        RuleCase{"TwoBodiesOneTrigger", true, true, false, true, false, false, false, true},
        RuleCase{"StaticTriggerMeetsStatic", true, false, false, false, false, false, false, false},
        RuleCase{"TwoStaticTriggers", true, false, true, false, false, false, false, false},
        RuleCase{"BodiesWithoutTrigger", false, true, false, true, false, false, false, false},
        RuleCase{"PartsOfOneBody", true, true, false, false, true, false, false, false},
        RuleCase{"DisabledBodyCountsForNothing", true, false, false, true, false, true, false,
                 false},
        RuleCase{"LayersIgnoringEachOther", true, false, false, true, false, false, true, false}),
    testing_support::CaseName());

// ---- Shapes against shapes ----------------------------------------------------------------

struct ShapePairCase {
    const char* name;
    std::function<void(GameObject&)> trigger;  // built at the origin
    std::function<void(GameObject&)> other;    // moved along +x
    float touching_x;                          // other's x when the shapes just overlap
    float apart_x;                             // other's x when they are just apart
};

void PrintTo(const ShapePairCase& c, std::ostream* out) {
    *out << c.name;
}

class TriggerShapes : public PhysicsFixture, public ::testing::WithParamInterface<ShapePairCase> {};

TEST_P(TriggerShapes, OverlapFollowsTheShapes) {
    const ShapePairCase& c = GetParam();
    std::vector<std::string> journal;
    GameObject& t = Place("T", {0, 0, 0});
    c.trigger(t);
    t.GetComponent<Collider>()->SetIsTrigger(true);
    t.AddComponent<TriggerLog>(&journal);
    GameObject& o = Place("O", {c.apart_x, 0, 0});
    c.other(o);
    o.AddComponent<Rigidbody>();
    Steps(1);
    EXPECT_EQ(Joined(journal), "");
    o.transform().SetPosition({c.touching_x, 0, 0});
    Steps(1);
    EXPECT_EQ(Joined(journal), "T+O");
    o.transform().SetPosition({c.apart_x, 0, 0});
    Steps(1);
    EXPECT_EQ(Joined(journal), "T+O T-O");
}

void Box(GameObject& o) {
    o.AddComponent<BoxCollider>(Vec3(0), Vec3(2));
}
void Ball(GameObject& o) {
    o.AddComponent<SphereCollider>(Vec3(0), 1.0f);
}
void Pill(GameObject& o) {  // lying along x: reaches 2 from its centre
    o.AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 4.0f, CapsuleCollider::Direction::X);
}
void Floor(GameObject& o) {  // a vertical wall of triangles in the plane x = 0 of the object
    const std::vector<Vec3> p{{0, -3, -3}, {0, -3, 3}, {0, 3, 3}, {0, 3, -3}};
    const std::vector<std::uint32_t> i{0, 1, 2, 0, 2, 3};
    o.AddComponent<MeshCollider>().SetMesh(p, i);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerShapes,
    ::testing::Values(ShapePairCase{"BoxBox", Box, Box, 1.95f, 2.05f},
                      ShapePairCase{"BoxBall", Box, Ball, 1.95f, 2.05f},
                      ShapePairCase{"BallBall", Ball, Ball, 1.95f, 2.05f},
                      ShapePairCase{"BallPill", Ball, Pill, 2.95f, 3.05f},
                      ShapePairCase{"PillBox", Pill, Box, 2.95f, 3.05f},
                      ShapePairCase{"BallAgainstMesh", Ball, Floor, 0.95f, 1.05f},
                      ShapePairCase{"BoxAgainstMesh", Box, Floor, 0.95f, 1.05f},
                      ShapePairCase{"MeshTriggerAgainstPill", Floor, Pill, 1.95f, 2.05f}),
    testing_support::CaseName());

class MeshPairs : public PhysicsFixture {};

TEST_F(MeshPairs, NeverOverlapEachOther) {
    std::vector<std::string> journal;
    GameObject& t = Place("T", {0, 0, 0});
    Floor(t);
    t.GetComponent<Collider>()->SetIsTrigger(true);
    t.AddComponent<TriggerLog>(&journal);
    GameObject& o = Place("O", {0, 0, 0});
    o.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    Floor(o);  // crossing the first wall
    o.AddComponent<Rigidbody>();
    Steps(2);
    EXPECT_EQ(Joined(journal), "");
}

// ---- Who hears of it ----------------------------------------------------------------------

TEST_F(Triggers, AChildColliderReportsToItsObjectAndToItsRigidbodysObject) {
    // A second car whose body collider is a child of the object carrying the rigidbody.
    GameObject& root = Place("Van", kAway);
    root.AddComponent<Rigidbody>();
    root.AddComponent<TriggerLog>(&journal);
    GameObject& body = Place("VanBody", kAway);
    body.transform().SetParent(&root.transform());
    body.AddComponent<BoxCollider>();
    body.AddComponent<TriggerLog>(&journal);
    EXPECT_EQ(body.GetComponent<BoxCollider>()->attachedRigidbody(),
              root.GetComponent<Rigidbody>());

    root.transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_THAT(journal, testing::UnorderedElementsAre("Gate+VanBody", "VanBody+Gate", "Van+Gate"));
    journal.clear();
    root.transform().SetPosition(kAway);
    Steps(1);
    EXPECT_THAT(journal, testing::UnorderedElementsAre("Gate-VanBody", "VanBody-Gate", "Van-Gate"));
}

TEST_F(Triggers, ExitsGoWhereTheEntersWentEvenIfTheBodyIsGoneByThen) {
    DriveTo({0, 0, 0});
    journal.clear();
    // The car's rigidbody goes; the pair no longer counts, and both still hear the exit.
    car_object->GetComponent<Rigidbody>()->SetEnabled(false);
    EXPECT_EQ(car->attachedRigidbody(), nullptr);
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate");
    car_object->GetComponent<Rigidbody>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate Gate+Car Car+Gate");
}

TEST_F(Triggers, DisabledComponentsStillHearTheMessages) {
    car_log->SetEnabled(false);
    DriveTo({0, 0, 0});
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate");
}

// ---- Disabling and the layer matrix -------------------------------------------------------

TEST_F(Triggers, ADisabledTriggerReportsNothingAndIsSkippedByRays) {
    gate->SetEnabled(false);
    DriveTo({0, 0, 0});
    Steps(3);
    EXPECT_EQ(Journal(), "");
    engine::RaycastHit hit;
    // Beside the car, through the gate.
    EXPECT_FALSE(physics.Raycast(engine::Ray({0.8f, 5, 0}, {0, -1, 0}), 10, hit,
                                 engine::Layers::kEverything, engine::TriggerInteraction::Collide));
    gate->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate");
}

TEST_F(Triggers, DisablingWhileOverlappingEndsTheOverlapAtOnce) {
    DriveTo({0, 0, 0});
    journal.clear();
    gate->SetEnabled(false);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate") << "sent from inside OnDisable";
    EXPECT_EQ(physics.TriggerOverlapCount(), 0);
    Steps(2);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate");
    gate->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate Gate+Car Car+Gate");
}

TEST_F(Triggers, DeactivatingAnObjectSendsTheExitOnlyToTheOtherSide) {
    DriveTo({0, 0, 0});
    journal.clear();
    gate_object->SetActive(false);
    EXPECT_EQ(Journal(), "Car-Gate");
    gate_object->SetActive(true);
    Steps(1);
    EXPECT_EQ(Journal(), "Car-Gate Gate+Car Car+Gate");
}

TEST_F(Triggers, TurningTheTriggerFlagOffEndsTheOverlapAtTheNextStep) {
    DriveTo({0, 0, 0});
    journal.clear();
    gate->SetIsTrigger(false);
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate");
    gate->SetIsTrigger(true);
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate Gate+Car Car+Gate");
}

TEST_F(Triggers, TheLayerMatrixFiltersOverlapsWhileTheyLast) {
    gate_object->SetLayer(9);
    car_object->SetLayer(10);
    DriveTo({0, 0, 0});
    journal.clear();
    engine::Physics::IgnoreLayerCollision(10, 9);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 10));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(9, 9));
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate");
    car_object->SetLayer(11);  // a layer the gate's layer still collides with
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate Gate+Car Car+Gate");
    car_object->SetLayer(10);
    physics.IgnoreLayerCollision(9, 10, false);
    Steps(1);
    EXPECT_EQ(Journal(), "Gate-Car Car-Gate Gate+Car Car+Gate") << "still overlapping";

    testing_support::LogCapture log;
    physics.IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "IgnoreLayerCollision: layers 3 and 32 must be in 0..31"));
}

// ---- Handlers that change the world -------------------------------------------------------

struct ReactionCase {
    const char* name;
    bool gate_acts;  // else the car's handler acts
    // What the acting handler does on its first enter; self is the actor's object.
    std::function<void(engine::Engine&, GameObject& self, GameObject& other)> act;
    const char* journal;  // everything heard, after the frame and a few more steps
};

void PrintTo(const ReactionCase& c, std::ostream* out) {
    *out << c.name;
}

class TriggerReactions : public Triggers, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(TriggerReactions, AreSafeAndEveryEnterGetsItsExit) {
    const ReactionCase& c = GetParam();
    TriggerLog* actor = c.gate_acts ? gate_log : car_log;
    bool acted = false;
    actor->react = [&](TriggerLog& self, bool enter, Component& other) {
        if (!enter || acted)
            return;
        acted = true;
        c.act(engine, self.gameObject(), other.gameObject());
    };
    DriveTo({0, 0, 0});
    Steps(3);
    EXPECT_EQ(Journal(), c.journal);
    EXPECT_EQ(physics.TriggerOverlapCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, TriggerReactions,
    ::testing::Values(
        // The car hears nothing once it is being destroyed; the gate's exit comes when the
        // car is destroyed at the end of the frame.
        ReactionCase{"GateDestroysCar", true,
                     [](engine::Engine& e, GameObject&, GameObject& o) { e.Destroy(o); },
                     "Gate+Car Gate-Car"},
        ReactionCase{"GateDestroysCarAtOnce", true,
                     [](engine::Engine& e, GameObject&, GameObject& o) { e.DestroyImmediate(o); },
                     "Gate+Car Gate-Car"},
        ReactionCase{"GateDeactivatesCar", true,
                     [](engine::Engine&, GameObject&, GameObject& o) { o.SetActive(false); },
                     "Gate+Car Gate-Car"},
        ReactionCase{"GateDestroysItself", true,
                     [](engine::Engine& e, GameObject& s, GameObject&) { e.Destroy(s); },
                     "Gate+Car Car+Gate Car-Gate"},
        ReactionCase{"CarDestroysGate", false,
                     [](engine::Engine& e, GameObject&, GameObject& o) { e.Destroy(o); },
                     "Gate+Car Car+Gate Car-Gate"},
        ReactionCase{"CarDestroysGateAtOnce", false,
                     [](engine::Engine& e, GameObject&, GameObject& o) { e.DestroyImmediate(o); },
                     "Gate+Car Car+Gate Car-Gate"},
        ReactionCase{"CarDeactivatesItself", false,
                     [](engine::Engine&, GameObject& s, GameObject&) { s.SetActive(false); },
                     "Gate+Car Car+Gate Gate-Car"},
        ReactionCase{"CarDestroysItsColliderAtOnce", false,
                     [](engine::Engine& e, GameObject& s, GameObject&) {
                         e.DestroyImmediate(*s.GetComponent<BoxCollider>());
                     },
                     "Gate+Car Car+Gate Gate-Car Car-Gate"}),
    testing_support::CaseName());

TEST_F(Triggers, AnEnterNotYetSentIsDroppedWhenItsPairEndsFirst) {
    // A second gate beside the first; the car enters both in one step. The first gate's
    // handler switches the second one off before the second pair's messages go out.
    GameObject& second = Place("Gate2", {0, 0, 0.5f});
    second.AddComponent<BoxCollider>(Vec3(0), Vec3(2)).SetIsTrigger(true);
    second.AddComponent<TriggerLog>(&journal);
    gate_log->react = [&](TriggerLog&, bool enter, Component&) {
        if (enter)
            second.SetActive(false);
    };
    DriveTo({0, 0, 0});
    Steps(2);
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate");
}

TEST_F(Triggers, AHandlerThatDestroysEverythingLeavesNothingBehind) {
    // Several gates; on its first enter the car destroys all of them and then itself.
    for (float z : {0.4f, 0.8f}) {
        GameObject& g = Place("Extra", {0, 0, z});
        g.AddComponent<BoxCollider>(Vec3(0), Vec3(2)).SetIsTrigger(true);
        g.AddComponent<TriggerLog>(&journal);
    }
    car_log->react = [&](TriggerLog& self, bool enter, Component&) {
        if (!enter)
            return;
        std::vector<Collider*> all;
        engine.FindObjectsOfType<Collider>(all);
        for (Collider* c : all) {
            if (&c->gameObject() != &self.gameObject())
                engine.DestroyImmediate(c->gameObject());
        }
        engine.Destroy(self.gameObject());
    };
    DriveTo({0, 0, 0});
    Steps(2);
    EXPECT_EQ(physics.ColliderCount(), 0);
    EXPECT_EQ(physics.TriggerOverlapCount(), 0);
    // The extra gates' enters were still waiting when they went: they are dropped.
    EXPECT_EQ(Journal(), "Gate+Car Car+Gate Car-Gate");
}

// ---- The world's life ---------------------------------------------------------------------

TEST_F(Triggers, DestroyingTheWorldFirstLetsGoOfEveryColliderQuietly) {
    DriveTo({0, 0, 0});
    journal.clear();
    world_owner.reset();
    EXPECT_FALSE(gate->IsInPhysicsWorld());
    EXPECT_FALSE(car->IsInPhysicsWorld());
    Steps(3);
    gate_object->SetActive(false);
    engine.DestroyImmediate(*car_object);
    EXPECT_EQ(Journal(), "");
    // A new world takes in what is still enabled.
    gate_object->SetActive(true);
    auto next = PhysicsWorld::Install(engine);
    EXPECT_EQ(next->ColliderCount(), 1);
}

TEST(PhysicsWorldLife, DestroyingTheEngineFirstLeavesTheWorldEmptyAndNotCurrent) {
    auto engine = std::make_unique<engine::Engine>();
    auto world = PhysicsWorld::Install(*engine);
    std::vector<std::string> journal;
    GameObject& gate = GameObject::Create("Gate");
    gate.AddComponent<BoxCollider>().SetIsTrigger(true);
    gate.AddComponent<TriggerLog>(&journal);
    GameObject& car = GameObject::Create("Car");
    car.AddComponent<BoxCollider>();
    car.AddComponent<Rigidbody>();
    engine->Step(0.02f);
    EXPECT_EQ(Joined(journal), "Gate+Car");
    EXPECT_EQ(PhysicsWorld::Current(), world.get());
    engine.reset();
    EXPECT_EQ(world->engine(), nullptr);
    EXPECT_EQ(world->ColliderCount(), 0);
    EXPECT_EQ(world->TriggerOverlapCount(), 0);
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    engine::RaycastHit hit;
    EXPECT_FALSE(world->Raycast(engine::Ray({0, 0, -5}, {0, 0, 1}), 10, hit));
}

TEST(PhysicsWorldLife, TheWorldOfAnotherEngineIsNotCurrent) {
    auto first = std::make_unique<engine::Engine>();
    auto world = PhysicsWorld::Install(*first);
    first.reset();
    engine::Engine second;
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    GameObject::Create("box").AddComponent<BoxCollider>();
    EXPECT_EQ(world->ColliderCount(), 0);
}

}  // namespace
