// Sequences: placement on the timeline, calls, loops, nesting, control and the rules that keep
// nested tweens under their sequence.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "support/log_capture.h"
#include "tween_test_support.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LogLevel;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::TweenId;
using tween_test::Trace;

// The fixture supplies `engine`, `tweens`, `Animate`, and the clock steps `Seconds` and `Frames`.
// A frame is 1/60 s, so 15 frames make 0.25 s; several tests count frames to pin down the one in
// which a call runs.
class SequenceTest : public tween_test::TweenFixture {};

TEST_F(SequenceTest, AppendedTweensPlayInTurn) {
    float x = 0, y = 0;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(x, 1, 1)).Append(Animate(y, 1, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1);  // the tweens are the sequence's now
    Seconds(0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_EQ(y, 0.0f);
    // At 1.5 s the first tween has ended exactly on its target and the second is halfway.
    Seconds(1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    Seconds(0.5f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Placement depends on the order of the calls: Join starts with the tween appended before it,
// Insert takes an absolute time, and Prepend moves everything placed so far by the length of what
// it adds. The times in the comments below are those after the final shift of 0.25 s.
TEST_F(SequenceTest, JoinInsertAndPrependPlaceTweens) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(a, 1, 1))              // 0 .. 1, then moved to 0.25 .. 1.25
        .Join(Animate(b, 1, 0.5f))          // with a: 0.25 .. 0.75
        .Insert(1.5f, Animate(c, 1, 0.5f))  // 1.75 .. 2.25
        .Prepend(Animate(d, 1, 0.25f));     // 0 .. 0.25
    EXPECT_FLOAT_EQ(s.Duration(), 2.25f);
    Seconds(0.1f);
    EXPECT_NEAR(d, 0.4f, 1e-4f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    // At 0.5 s `a` has run 0.25 s of its second and `b` 0.25 s of its half second.
    Seconds(0.4f);
    EXPECT_EQ(d, 1.0f);
    EXPECT_NEAR(a, 0.25f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 0.0f);
    Seconds(1.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
}

// The prepended gap moves the tween to 0.25 .. 1.25 and the call with it, to 0.25 + 1 + 0.5 =
// 1.75. The trailing interval has nothing to animate but still keeps the sequence alive until the
// call has run.
TEST_F(SequenceTest, IntervalsShiftAndExtendTheTimeline) {
    float a = 0;
    Trace trace;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(a, 1, 1)).AppendInterval(0.5f).AppendCallback(trace.Mark('e'));
    s.PrependInterval(0.25f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    Seconds(0.25f);
    EXPECT_NEAR(a, 0.0f, 1e-5f);
    Frames(74);  // 1.4833 s: the tween is over
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(trace.text, "");
    Frames(15);  // 1.7333 s
    EXPECT_EQ(trace.text, "");
    EXPECT_TRUE(s.IsActive());
    Frames(1);  // 1.75 s
    EXPECT_EQ(trace.text, "e");
    EXPECT_FALSE(s.IsActive());
}

// Calls are ordered by their time, not by when they were added: `z` is inserted after the tween
// yet runs in the first frame, right after the sequence's own start call. At the shared end time
// the nested tween completes first, then the appended call runs, then the sequence completes.
TEST_F(SequenceTest, CallsRunAtTheirTimeInTimelineOrder) {
    float a = 0;
    Trace trace;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(a, 1, 1).OnComplete(trace.Mark('a')))
        .InsertCallback(0, trace.Mark('z'))
        .InsertCallback(0.5f, trace.Mark('h'))
        .AppendCallback(trace.Mark('e'))
        .OnStart(trace.Mark('s'))
        .OnComplete(trace.Mark('S'));
    Frames(1);
    EXPECT_EQ(trace.text, "sz");
    Frames(28);
    EXPECT_EQ(trace.text, "sz");
    Frames(1);  // 0.5 s
    EXPECT_EQ(trace.text, "szh");
    Frames(30);  // 1 s: the tween ends before the call at its end
    EXPECT_EQ(trace.text, "szhaeS");
}

// A tween reads its start value when the timeline reaches it, not when it is appended. Had the
// second captured 0 up front, it would stand at 1.5 here instead of 1 + (3 - 1) * 0.5 = 2.
TEST_F(SequenceTest, EachTweenStartsFromTheValueItFinds) {
    float v = 0;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(v, 1, 0.5f)).Append(Animate(v, 3, 0.5f));
    Seconds(0.75f);
    EXPECT_NEAR(v, 2.0f, 1e-3f);  // the second goes from 1 to 3
    Seconds(0.25f);
    EXPECT_EQ(v, 3.0f);
}

// A delayed call is a sequence in its own right, so it can carry an id and be killed by it before
// it fires. The delay of 0.25 s ends in the 15th frame.
TEST_F(SequenceTest, DelayedCallsRunOnceAndCanBeCancelledById) {
    GameObject& owner = GameObject::Create("owner");
    Trace trace;
    Sequence later = tweens.DelayedCall(0.25f, trace.Mark('d'));
    tweens.DelayedCall(0.25f, trace.Mark('x')).SetId(TweenId::Of(owner));
    Frames(14);
    EXPECT_EQ(trace.text, "");
    EXPECT_EQ(tweens.Kill(TweenId::Of(owner)), 1);
    Frames(1);
    EXPECT_EQ(trace.text, "d");
    EXPECT_FALSE(later.IsActive());

    // With scaled time stopped, the call made with `true` still counts down on unscaled time,
    // while the ordinary one does not advance.
    engine.clock().time_scale = 0;
    tweens.DelayedCall(0.25f, trace.Mark('u'), true);
    tweens.DelayedCall(0.25f, trace.Mark('s'));
    Frames(15);
    EXPECT_EQ(trace.text, "du");
    Frames(30);
    EXPECT_EQ(trace.text, "du");
}

// Both loop types reach the call at 1.5 s, because it sits in the middle of a one second timeline
// and is equally far from either end. The step call runs at the end of each loop, and in the last
// one before the completion call.
TEST_F(SequenceTest, LoopsReplayOrReverseTheTimeline) {
    struct Case {
        const char* name;
        LoopType type;
        // A quarter into the second loop: 0.25 when replayed from the start, 1 - 0.25 = 0.75 on
        // the way back.
        float x_at_1_25;
        float x_end;
    };
    const Case cases[] = {{"restart", LoopType::Restart, 0.25f, 1.0f},
                          {"yoyo", LoopType::Yoyo, 0.75f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0;
        Trace trace;
        Sequence s = tweens.NewSequence();
        s.Append(Animate(x, 1, 1))
            .InsertCallback(0.5f, trace.Mark('c'))
            .SetLoops(2, c.type)
            .OnStepComplete(trace.Mark('P'))
            .OnComplete(trace.Mark('C'));
        Seconds(1.25f);
        EXPECT_NEAR(x, c.x_at_1_25, 1e-3f);
        EXPECT_EQ(trace.text, "cP");
        Seconds(0.25f);  // the call again, forwards or on the way back
        EXPECT_EQ(trace.text, "cPc");
        Seconds(0.5f);
        EXPECT_EQ(trace.text, "cPcPC");
        EXPECT_EQ(x, c.x_end);
        EXPECT_FALSE(s.IsActive());
    }
}

// On a new loop, tweens that played late in the last one are back at their start.
TEST_F(SequenceTest, EveryTweenIsWhereTheLoopPutsIt) {
    struct Case {
        const char* name;
        LoopType type;
        // The timeline lasts 2 s, so 2.5 s is 0.5 s into the second loop. Restart puts `x` at 0.5
        // and has to rewind `y` to 0 although its turn has not come. Yoyo stands at 2 - 0.5 = 1.5
        // on the timeline, with `x` finished and `y` halfway.
        float x, y;  // at 2.5 s
    };
    for (const Case& c : {Case{"restart", LoopType::Restart, 0.5f, 0.0f},
                          Case{"yoyo", LoopType::Yoyo, 1.0f, 0.5f}}) {
        SCOPED_TRACE(c.name);
        float x = 0, y = 0;
        Sequence s = tweens.NewSequence();
        s.Append(Animate(x, 1, 1)).Append(Animate(y, 1, 1)).SetLoops(2, c.type);
        Seconds(2.5f);
        EXPECT_NEAR(x, c.x, 1e-3f);
        EXPECT_NEAR(y, c.y, 1e-3f);
        // The second loop still has 1.5 s to run, and the tweens write to variables that go out of
        // scope here.
        s.Kill();
    }
}

TEST_F(SequenceTest, InfiniteSequenceLoopsKeepGoing) {
    float x = 0;
    int calls = 0;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(x, 1, 0.5f)).AppendCallback([&] { ++calls; }).SetLoops(-1);
    // 10.25 s over loops of 0.5 s makes 20 whole loops and half of the next.
    Seconds(10.25f);
    EXPECT_EQ(calls, 20);
    EXPECT_EQ(s.CompletedLoops(), 20);
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    EXPECT_TRUE(s.IsPlaying());
}

// The inner sequence occupies 0.5 .. 1 of the outer one and stops counting as active by itself.
// Its state follows the parent: pausing the outer one makes the inner one report that it is not
// playing. Both end at 1 s, where the inner call runs before the outer one.
TEST_F(SequenceTest, ASequenceInsideASequenceRunsOnItsParentsTime) {
    float a = 0, b = 0;
    Trace trace;
    Sequence inner = tweens.NewSequence();
    inner.Append(Animate(b, 1, 0.5f)).AppendCallback(trace.Mark('i'));
    Sequence outer = tweens.NewSequence();
    outer.Append(Animate(a, 1, 0.5f)).Append(inner).AppendCallback(trace.Mark('o'));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    Seconds(0.75f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    EXPECT_TRUE(inner.IsPlaying());
    outer.Pause();
    EXPECT_FALSE(inner.IsPlaying());
    outer.Play();
    EXPECT_EQ(trace.text, "");
    Seconds(0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(trace.text, "io");
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(outer.IsActive());
}

// At 0.75 s the first tween is over and the second halfway. A plain kill leaves `b` at 0.5 and
// runs just the sequence's kill call. Completing first jumps to the end, running the nested
// completion and the remaining call, then the sequence's completion and kill calls. The nested
// kill mark `k` appears in neither trace.
TEST_F(SequenceTest, KillingOrCompletingASequence) {
    struct Case {
        const char* name;
        bool complete;
        const char* trace;
        float a, b;
    };
    const Case cases[] = {{"kill", false, "K", 1.0f, 0.5f}, {"complete", true, "bcCK", 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float a = 0, b = 0;
        Trace trace;
        Tween first = Animate(a, 1, 0.5f);
        Tween second = Animate(b, 1, 0.5f).OnComplete(trace.Mark('b')).OnKill(trace.Mark('k'));
        Sequence s = tweens.NewSequence();
        s.Append(first).Append(second).AppendCallback(trace.Mark('c'));
        s.OnComplete(trace.Mark('C')).OnKill(trace.Mark('K'));
        Seconds(0.75f);
        s.Kill(c.complete);
        EXPECT_EQ(trace.text, c.trace);  // the tweens inside go silently
        EXPECT_EQ(a, c.a);
        EXPECT_NEAR(b, c.b, 1e-3f);
        for (const Tween& t : {first, second, Tween(s)})
            EXPECT_FALSE(t.IsActive());
        // Another second shows that nothing keeps writing values or making calls after the kill.
        Seconds(1);
        EXPECT_NEAR(b, c.b, 1e-3f);
        EXPECT_EQ(trace.text, c.trace);
    }
}

TEST_F(SequenceTest, GotoPlacesEveryTweenWithoutCalls) {
    float x = 0, y = 0;
    Trace trace;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(x, 1, 1)).InsertCallback(0.5f, trace.Mark('c')).Append(Animate(y, 1, 1));
    // Jumping over the call at 0.5 s does not run it, and without the second argument the sequence
    // is left paused at the new time.
    s.Goto(1.5f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_NEAR(y, 0.5f, 1e-5f);
    EXPECT_EQ(trace.text, "");
    Seconds(0.5f);  // paused
    EXPECT_NEAR(y, 0.5f, 1e-5f);
    // Jumping back and playing on: the next half second goes from 0.25 to 0.75, so the call at 0.5
    // s is now passed in normal play and runs once.
    s.Goto(0.25f, true);
    EXPECT_NEAR(x, 0.25f, 1e-5f);
    EXPECT_EQ(y, 0.0f);  // back at its start
    Seconds(0.5f);
    EXPECT_EQ(trace.text, "c");
    EXPECT_NEAR(x, 0.75f, 1e-3f);
}

// The ease maps the sequence's time before the tweens see it: 0.5 s becomes 0.5^2 = 0.25 on the
// timeline, and the linear tween inside follows.
TEST_F(SequenceTest, ASequenceEaseBendsItsTimeline) {
    float x = 0;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(x, 1, 1)).SetEase(Ease::InQuad);
    Seconds(0.5f);
    EXPECT_NEAR(x, 0.25f, 1e-3f);
}

TEST_F(SequenceTest, TweensInsideASequenceObeyOnlyIt) {
    testing_support::LogCapture log;
    GameObject& owner = GameObject::Create("owner");
    float a = 0, b = 0, loose = 0;
    Tween inside = Animate(a, 1, 1).SetTarget(owner);
    Tween forever = Animate(b, 1, 0.5f).SetLoops(-1);
    Sequence s = tweens.NewSequence();
    s.Append(inside).Join(forever);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);  // the infinite loop plays once
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    // Each of these three is refused with a warning, which brings the count from 1 to 4 and leaves
    // the tween playing.
    inside.Pause();
    inside.Kill();
    inside.SetDelay(5);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 4);
    EXPECT_EQ(tweens.Kill(owner), 0);  // by target reaches only tweens outside sequences
    EXPECT_TRUE(inside.IsPlaying());

    Seconds(0.25f);
    Tween started = Animate(loose, 1, 1);
    Seconds(0.25f);
    // Both appends fail with one warning each, and the rejected tween goes on playing by itself.
    s.Append(started);  // refused twice over: started tween, started sequence
    Sequence other = tweens.NewSequence();
    other.Append(started);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 6);
    EXPECT_TRUE(started.IsPlaying());
    EXPECT_NEAR(a, 0.5f, 1e-3f);

    // The target belongs to the nested tween, so `a` freezes at its value from 0.5 s while the
    // timeline still runs its full second.
    engine.Destroy(owner);  // the tween of the lost target stops; the sequence goes on
    Seconds(0.25f);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(s.IsPlaying());
    Seconds(0.25f);
    EXPECT_FALSE(s.IsActive());
}

// Here the target belongs to the sequence itself, so losing it ends the whole timeline: `a` stays
// where it was at 0.25 s and the call at the end does not run.
TEST_F(SequenceTest, ASequenceWithATargetStopsWithIt) {
    GameObject& owner = GameObject::Create("owner");
    float a = 0;
    Trace trace;
    Sequence s = tweens.NewSequence();
    s.Append(Animate(a, 1, 1)).AppendCallback(trace.Mark('e')).SetTarget(owner);
    Seconds(0.25f);
    EXPECT_TRUE(tweens.IsTweening(owner));
    engine.Destroy(owner);
    Seconds(1);
    EXPECT_NEAR(a, 0.25f, 1e-3f);
    EXPECT_EQ(trace.text, "");
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
