/*
 * Pins down when components hear Awake, OnEnable, Start, the updates and the closing calls, how
 * the clocks advance, and which components the searches find. Probes write into the fixture's
 * journal while Frames or Step moves the engine on. The journal is usually compared in full, so an
 * extra call fails a test just as a lost one does. The expected counts rely on Frames running at
 * 60 Hz.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/lifecycle_probe.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using testing::ElementsAre;
using testing_support::Probe;

class Lifecycle : public testing_support::EngineFixture {
protected:
    std::vector<std::string> journal;
};

TEST_F(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    GameObject& o = GameObject::Create("car");
    auto& p = o.AddComponent<Probe>(&journal, "p");
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable"));
    EXPECT_EQ(p.updates, 0);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable", "p.Start"));
    EXPECT_EQ(p.updates, 1);
    EXPECT_EQ(p.late_updates, 1);
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    GameObject& parent = GameObject::Create("parent");
    // The child itself stays active, so this shows that Awake depends on the parents as well.
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    auto& p = child.AddComponent<Probe>(&journal, "c");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    Frames(2);
    EXPECT_EQ(p.updates, 0);

    parent.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable"));
    // Switched off before a frame has passed, so Start is still owed. The second activation
    // repeats OnEnable but not Awake, and Start follows in the next frame.
    parent.SetActive(false);
    EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable", "c.OnDisable"));
    parent.SetActive(true);
    Frames(1);
    EXPECT_THAT(journal,
                ElementsAre("c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start"));
}

TEST_F(Lifecycle, DisabledComponentIsAwakeButNotUpdated) {
    GameObject& o = GameObject::Create();
    auto& p = o.AddComponent<Probe>(&journal, "p");
    p.SetEnabled(false);
    Frames(3);
    EXPECT_EQ(p.updates, 0);
    // Start is absent even after three frames, because it waits for a frame in which the component
    // is enabled.
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable", "p.OnDisable"));
    p.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(p.updates, 1);
}

TEST_F(Lifecycle, FixedStepsFollowGameTimeAtTheFixedRate) {
    GameObject& o = GameObject::Create();
    auto& p = o.AddComponent<Probe>(&journal, "p");
    Frames(60);  // one second at 60 Hz, physics at 50 Hz
    EXPECT_EQ(p.fixed_updates, 50);
    // Sixty frames at half scale are 0.5 s of game time, which adds 25 steps of 0.02 s to the
    // first 50. At scale 0 no steps are added.
    engine::Time::SetTimeScale(0.5f);
    Frames(60);
    EXPECT_EQ(p.fixed_updates, 75);
    engine::Time::SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(p.fixed_updates, 75);
    // Update runs once per frame whatever the time scale: 60 + 60 + 10.
    EXPECT_EQ(p.updates, 130);
}

TEST_F(Lifecycle, ClocksAdvanceAndCaptureFramerateFixesTheStep) {
    Frames(30);
    EXPECT_NEAR(engine::Time::GameTime(), 0.5, 1e-6);
    EXPECT_EQ(engine::Time::FrameCount(), 30u);
    engine::Time::SetCaptureFramerate(10);
    engine.Step(1.0f);  // wall time is ignored under a capture rate
    EXPECT_NEAR(engine::Time::DeltaTime(), 0.1, 1e-6);
    engine.Step(5.0f);
    // Game time is 0.5 s from the first 30 frames plus two captured steps of 0.1 s. The real-time
    // clock still adds the wall times passed in, 1 s and 5 s.
    EXPECT_NEAR(engine::Time::GameTime(), 0.7, 1e-5);
    EXPECT_NEAR(engine::Time::RealtimeSinceStartup(), 0.5 + 6.0, 1e-5);
    engine::Time::SetCaptureFramerate(0);
    engine.Step(10.0f);  // a stall is clamped
    EXPECT_LT(engine::Time::DeltaTime(), 0.34f);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject& o = GameObject::Create("doomed");
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&o.transform());
    o.AddComponent<Probe>(&journal, "o");
    child.AddComponent<Probe>(&journal, "c");
    Frames(1);
    // Drops the startup entries so that only the closing calls are left to compare.
    journal.clear();
    const auto before = engine.ObjectCount();
    // The call only marks the object: no hook runs and the count stays the same until a frame is
    // stepped.
    engine.Destroy(o);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine.ObjectCount(), before);
    Frames(1);
    // The hooks run in two passes with the parent first in each, so both objects are disabled
    // before either hears OnDestroy. The count falls by two because the child goes with its
    // parent.
    EXPECT_THAT(journal, ElementsAre("o.OnDisable", "c.OnDisable", "o.OnDestroy", "c.OnDestroy"));
    EXPECT_EQ(engine.ObjectCount(), before - 2);
}

TEST_F(Lifecycle, DestroyedThisFrameIsNotUpdatedAgain) {
    GameObject& o = GameObject::Create();
    auto& p = o.AddComponent<Probe>(&journal, "p");
    Frames(1);
    engine::Handle<Probe> handle(&p);
    engine.Destroy(p);
    // The handle reads empty as soon as Destroy is called, before the next frame has run.
    EXPECT_FALSE(handle);
    Frames(1);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(journal.back(), "p.OnDestroy");
}

TEST_F(Lifecycle, PauseAndQuitReachLiveComponents) {
    GameObject& o = GameObject::Create();
    o.AddComponent<Probe>(&journal, "p");
    journal.clear();
    engine.SetPaused(true);
    engine.SetPaused(true);  // no repeat
    engine.SetPaused(false);
    // Called without an argument, Quit leaves the exit code at 0.
    engine.Quit();
    EXPECT_THAT(journal, ElementsAre("p.Pause", "p.Resume", "p.Quit"));
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(engine.ExitCode(), 0);
    engine.Quit(1);  // a later failure still counts; the components heard the quit once
    EXPECT_EQ(engine.ExitCode(), 1);
    EXPECT_THAT(journal, ElementsAre("p.Pause", "p.Resume", "p.Quit"));
}

struct Car : engine::Component {};
struct Wheel : engine::Component {
    int index = 0;
};

TEST_F(Lifecycle, FindsComponentsOnObjectChildrenParentsAndScenes) {
    GameObject& car = GameObject::Create("car");
    car.AddComponent<Car>();
    GameObject& body = GameObject::Create("body");
    body.transform().SetParent(&car.transform());
    for (int i = 0; i < 3; ++i) {
        GameObject& w = GameObject::Create("wheel" + std::to_string(i));
        w.transform().SetParent(&body.transform());
        w.AddComponent<Wheel>().index = i;
        // With wheel 1 switched off, a default search gives indices 0 and 2, and one that includes
        // inactive objects gives 0, 1 and 2 in child order.
        if (i == 1)
            w.SetActive(false);
    }
    std::vector<Wheel*> active;
    car.GetComponentsInChildren(active);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->index, 0);
    EXPECT_EQ(active[1]->index, 2);
    std::vector<Wheel*> all;
    car.GetComponentsInChildren(all, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->index, 1);
    // The direct parent, body, has no Car, so the search has to climb on to the root.
    EXPECT_NE(all[2]->gameObject().GetComponentInParent<Car>(), nullptr);
    // The path starts below the object it is called on, so "car" is not part of it.
    EXPECT_EQ(car.transform().Find("body/wheel2"), &all[2]->transform());
    EXPECT_EQ(engine.FindObjectOfType<Car>(), car.GetComponent<Car>());
    std::vector<Wheel*> found;
    engine.FindObjectsOfType(found);
    EXPECT_EQ(found.size(), 2u);
    car.SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Car>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType<Car>(true), nullptr);
}

}  // namespace
