/*
 * Checks when routines resume, stop and finish under the engine's scheduler. A Runner adds a label
 * and the frame number to its trace, as in "end@15", so one string shows both that a step ran and
 * in which frame. StartRoutine runs a routine up to its first wait, and Frames or Step drives it
 * from there. A routine belongs to the object it was started on, and several tests check that it
 * ends with that object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/lifecycle_probe.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Routine;
using engine::Time;
namespace waits = engine::waits;

struct Runner : engine::Component {
    std::vector<std::string> trace;
    void Mark(const std::string& what) {
        trace.push_back(what + "@" + std::to_string(Time::FrameCount()));
    }
};

class Routines : public testing_support::EngineFixture {
protected:
    Runner& MakeRunner() { return GameObject::Create("runner").AddComponent<Runner>(); }
};

// The wait is passed by value, so the coroutine keeps its own copy while suspended. The runner is
// held by reference and must be alive whenever the routine resumes.
Routine WaitThenMark(Runner& r, engine::WaitForSeconds wait) {
    r.Mark("begin");
    co_await wait;
    r.Mark("end");
}

TEST_F(Routines, FirstStepRunsInsideStart) {
    Runner& r = MakeRunner();
    r.StartRoutine(WaitThenMark(r, waits::kOneSecond));
    EXPECT_THAT(r.trace, testing::ElementsAre("begin@0"));
}

TEST_F(Routines, GameSecondsWakeOnTheFirstFrameThatReachesTheTime) {
    // Frame rate, wait, frame count after which the routine resumes.
    struct Case {
        float fps;
        double seconds;
        int frames;
    };
    // At 30 Hz, 0.25 s is 7.5 frames, so the routine resumes on frame 8; at 144 Hz it is exactly
    // 36. The exact cases would catch rounding that wakes a routine one frame late. A wait of 0
    // still takes one frame.
    const Case cases[] = {{60, 0.25, 15}, {60, 1.0, 60}, {60, 0.5, 30},  {30, 0.25, 8},
                          {50, 0.02, 1},  {60, 0.0, 1},  {144, 0.25, 36}};
    for (const auto& c : cases) {
        engine::Engine world;
        Runner& r = GameObject::Create().AddComponent<Runner>();
        r.StartRoutine(WaitThenMark(r, {c.seconds}));
        int frame = 0;
        // The frame limit turns a routine that never wakes into a failed comparison instead of an
        // endless loop.
        while (r.trace.size() < 2 && frame < 10000) {
            world.Step(1.0f / c.fps);
            ++frame;
        }
        EXPECT_EQ(frame, c.frames) << c.seconds << " s at " << c.fps << " Hz";
    }
}

TEST_F(Routines, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    Runner& r = MakeRunner();
    Time::SetTimeScale(0.5f);
    r.StartRoutine(WaitThenMark(r, waits::kHalfSecond));
    // The lambda takes parameters and captures nothing, because the coroutine frame keeps
    // parameters, while captures would stay in the lambda object, a temporary that is gone after
    // this statement.
    r.StartRoutine([](Runner& r) -> Routine {
        co_await engine::WaitForSecondsRealtime{0.5};
        r.Mark("real");
    }(r));
    Frames(30);
    // At half scale these 30 frames are 0.5 s of real time but only 0.25 s of game time, so the
    // other routine needs 60.
    EXPECT_THAT(r.trace, testing::ElementsAre("begin@0", "real@30"));
    Frames(30);
    EXPECT_THAT(r.trace, testing::ElementsAre("begin@0", "real@30", "end@60"));
}

TEST_F(Routines, FrameEndOfFramePhysicsAndConditionWaits) {
    Runner& r = MakeRunner();
    bool flag = false;
    r.StartRoutine([](Runner& r, bool& flag) -> Routine {
        co_await waits::kNextFrame;
        r.Mark("next");
        co_await waits::kEndOfFrame;
        r.Mark("eof");
        co_await waits::kFixedUpdate;
        r.Mark("fixed");
        co_await engine::WaitUntil{[&] { return flag; }};
        r.Mark("until");
        co_await engine::WaitWhile{[&] { return flag; }};
        r.Mark("while");
    }(r, flag));
    Frames(1);
    // The end-of-frame wait begins during frame 1 and ends in that same frame, so both marks carry
    // the same number.
    EXPECT_THAT(r.trace, testing::ElementsAre("next@1", "eof@1"));
    // 60 Hz frames with 50 Hz physics: frame 2 steps physics (1/30 s of game time so far).
    Frames(1);
    EXPECT_THAT(r.trace.back(), "fixed@2");
    // With the flag still false nothing may be added. The frame counter then stands at 5, so the
    // next two marks fall on 6 and 7.
    Frames(3);
    EXPECT_EQ(r.trace.size(), 3u);
    flag = true;
    Frames(1);
    EXPECT_EQ(r.trace.back(), "until@6");
    flag = false;
    Frames(1);
    EXPECT_EQ(r.trace.back(), "while@7");
}

TEST_F(Routines, StoppedByHandleByDeactivationAndByDestruction) {
    Runner& a = MakeRunner();
    auto handle = a.StartRoutine(WaitThenMark(a, waits::kQuarterSecond));
    a.StopRoutine(handle);
    a.StopRoutine(handle);  // stale handles do nothing

    Runner& b = MakeRunner();
    b.StartRoutine(WaitThenMark(b, waits::kQuarterSecond));
    // Deactivating the object ends its routines for good; switching it back on does not resume
    // them.
    b.gameObject().SetActive(false);
    b.gameObject().SetActive(true);

    Runner& c = MakeRunner();
    c.StartRoutine(WaitThenMark(c, waits::kQuarterSecond));
    engine.Destroy(c.gameObject());

    Frames(30);
    EXPECT_THAT(a.trace, testing::ElementsAre("begin@0"));
    EXPECT_THAT(b.trace, testing::ElementsAre("begin@0"));
    // The third runner is destroyed, so its trace can no longer be read; the count of running
    // routines covers it instead.
    EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
}

TEST_F(Routines, DisablingTheComponentAloneKeepsItsRoutines) {
    Runner& r = MakeRunner();
    r.StartRoutine(WaitThenMark(r, waits::kQuarterSecond));
    r.SetEnabled(false);
    // Fifteen frames are exactly the quarter second, so the second mark shows the wait went on
    // while disabled.
    Frames(15);
    EXPECT_EQ(r.trace.size(), 2u);
}

TEST_F(Routines, StartedOnAnotherObjectBelongsToIt) {
    Runner& caller = MakeRunner();
    Runner& other = MakeRunner();
    // The routine marks the caller's trace but belongs to the other object, so it must end with
    // that one although the caller lives on.
    other.StartRoutine(WaitThenMark(caller, waits::kQuarterSecond));
    engine.Destroy(other.gameObject());
    Frames(20);
    EXPECT_THAT(caller.trace, testing::ElementsAre("begin@0"));
}

TEST_F(Routines, NestedRoutinesRunAsChildrenAndDieWithTheParent) {
    Runner& r = MakeRunner();
    auto parent = r.StartRoutine([](Runner& r) -> Routine {
        co_await WaitThenMark(r, waits::kQuarterSecond);
        r.Mark("after child");
        co_await WaitThenMark(r, waits::kOneSecond);
        r.Mark("never");
    }(r));
    EXPECT_THAT(r.trace, testing::ElementsAre("begin@0"));
    Frames(15);
    // The first child's end, the parent's next step and the second child's start all fall in frame
    // 15, so returning to the parent costs no extra frame.
    EXPECT_THAT(r.trace, testing::ElementsAre("begin@0", "end@15", "after child@15", "begin@15"));
    r.StopRoutine(parent);
    // The parent was waiting on its second child, so a count of 0 shows that the child was stopped
    // too.
    EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
}

TEST_F(Routines, AwaitsAsyncOperationsAndOtherRoutines) {
    Runner& r = MakeRunner();
    auto op = std::make_shared<engine::AsyncOperation>();
    auto first =
        r.StartRoutine([](Runner& r, std::shared_ptr<engine::AsyncOperation> op) -> Routine {
            co_await op;
            r.Mark("loaded");
        }(r, op));
    r.StartRoutine([](Runner& r, engine::RoutineHandle first) -> Routine {
        co_await first;
        r.Mark("after first");
    }(r, first));
    Frames(3);
    EXPECT_TRUE(r.trace.empty());
    op->Complete();
    Frames(1);
    // Three frames passed before Complete, so both resume in frame 4, the second routine in the
    // same frame as the one it awaits.
    EXPECT_THAT(r.trace, testing::ElementsAre("loaded@4", "after first@4"));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnError) {
    testing_support::LogCapture log;
    Runner& r = MakeRunner();
    r.gameObject().SetActive(false);
    auto handle = r.StartRoutine(WaitThenMark(r, waits::kOneSecond));
    EXPECT_FALSE(handle.IsValid());
    // The Routine object exists before StartRoutine refuses it, so the empty trace shows that
    // creating one does not run its body.
    EXPECT_TRUE(r.trace.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Cannot start a routine on runner: the object is inactive"));
}

TEST_F(Routines, ARoutineMayDestroyItsOwnObject) {
    Runner& r = MakeRunner();
    engine::Engine& world = engine;
    r.StartRoutine([](engine::Engine& world, GameObject& self) -> Routine {
        co_await waits::kNextFrame;
        // Destroys the owner while its own routine is executing, so nothing after this line may
        // touch self.
        world.DestroyImmediate(self);
    }(world, r.gameObject()));
    Frames(2);
    EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
}

}  // namespace
