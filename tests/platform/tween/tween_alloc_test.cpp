// Tweens come from a pool: once it has grown, making, running and finishing them, sequences
// included, must not touch the heap.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/game_object.h"
#include "support/allocation_counter.h"
#include "tween_test_support.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::TweenId;
using engine::Vec3;

// Puts a fixed mix of tween work on each frame and counts heap allocations while it runs. SetUp
// makes the targets and the shared callback; the first test then repeats Churn and one engine
// frame, 240 rounds to warm up and 600 more inside an AllocationWindow that must count nothing.
// The two counters show that the measured work was real, and the second test shows that the window
// does count.
class TweenAllocation : public tween_test::TweenFixture {
protected:
    // One frame of busy game code: fades, moves, punches, sequences, delayed calls, kills.
    void Churn(int frame) {
        for (int k = 0; k < 8; ++k) {
            // Slots come round again after eight frames, so a new tween can start on a float that
            // an older one still drives: the longest lasts 0.45 s, about 27 frames.
            float& v = values_[(frame * 8 + k) % 64];
            Animate(v, static_cast<float>(k), 0.1f + 0.05f * static_cast<float>(k))
                .SetEase(static_cast<Ease>(k * 3))
                .SetDelay(k % 3 == 0 ? 0.05f : 0.0f)
                .SetLoops(k % 4 == 0 ? 2 : 1, LoopType::Yoyo)
                .SetId(k % 2 ? TweenId("fade") : TweenId(k))
                .OnUpdate([this] { ++updates_; })
                .OnComplete(on_complete_);  // a captured std::function fits
        }
        GameObject& o = *objects_[frame % objects_.size()];
        engine::MoveTo(o.transform(), Vec3(static_cast<float>(frame % 7), 0, 0), 0.3f);
        engine::LocalRotateEulerTo(o.transform(), Vec3(0, 90, 0), 0.2f);
        engine::PunchScale(o.transform(), Vec3(0.2f), 0.25f);

        Sequence s = tweens.NewSequence();
        s.Append(Animate(values_[frame % 64], 1, 0.2f))
            .Join(engine::ScaleTo(o.transform(), 1.5f, 0.1f))
            .AppendInterval(0.1f)
            .AppendCallback([this] { ++completes_; })
            .InsertCallback(0.05f, [this] { ++updates_; })
            .SetLoops(2);
        tweens.DelayedCall(0.15f, [this] { ++completes_; }).SetId(TweenId::Of(o));

        // Frame 10 completes the fades as it kills them, frame 5 just drops them, so both ways
        // through Kill are measured.
        if (frame % 5 == 0)
            tweens.Kill("fade", frame % 10 == 0);
        if (frame % 7 == 0)
            tweens.Kill(o);
    }

    void SetUp() override {
        for (int i = 0; i < 16; ++i)
            objects_.push_back(&GameObject::Create("target"));
        on_complete_ = [this] { ++completes_; };
    }

    float values_[64] = {};
    std::vector<GameObject*> objects_;
    std::function<void()> on_complete_;
    long updates_ = 0;
    long completes_ = 0;
};

TEST_F(TweenAllocation, MakingRunningAndFinishingTweensAllocatesNothingOnceWarm) {
    for (int frame = 0; frame < 240; ++frame) {
        Churn(frame);
        Frames(1);
    }
    const long completes_before = completes_;
    testing_support::AllocationWindow window;
    for (int frame = 240; frame < 840; ++frame) {
        Churn(frame);
        Frames(1);
    }
    EXPECT_EQ(window.Allocations(), 0u);
    // Taking the difference leaves out the warm-up; 3000 over 600 frames is five completions a
    // frame.
    EXPECT_GT(completes_ - completes_before, 3000);  // they really ran to the end
    EXPECT_GT(updates_, 10000);
    EXPECT_GT(tweens.ActiveCount(), 20);
}

TEST_F(TweenAllocation, TheCounterSeesAllocations) {
    testing_support::AllocationWindow window;
    // The volatile pointer keeps the compiler from dropping the new and delete pair, which the
    // language otherwise allows.
    auto* volatile p = new int(1);
    delete p;
    EXPECT_EQ(window.Allocations(), 1u);
}

}  // namespace
