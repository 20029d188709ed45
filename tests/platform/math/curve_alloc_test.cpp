// Evaluate runs per car per frame, so it must never touch the heap.

#include <gtest/gtest.h>

#include "platform/math/curve.h"
#include "support/allocation_counter.h"

namespace {

TEST(AnimationCurveEvaluate, DoesNotAllocate) {
    engine::AnimationCurve curve;
    for (int i = 0; i < 64; ++i)
        curve.AddKey(static_cast<float>(i), static_cast<float>(i % 7));
    float sink = 0;
    // Opened only after the keys are in, so that growth of the key storage is not counted.
    testing_support::AllocationWindow window;
    // The times start before the first key at 0 and run past the last at 63, covering both held
    // ends as well as the segments.
    for (float t = -2.0f; t < 70.0f; t += 0.37f)
        sink += curve.Evaluate(t);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_NE(sink, 0.0f);
}

// A control for the test above: a counter that saw nothing would also report zero there.
TEST(AnimationCurveEvaluate, TheCounterSeesACopyOfTheKeys) {
    const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    testing_support::AllocationWindow window;
    const engine::AnimationCurve copy = curve;
    EXPECT_GT(window.Allocations(), 0u);
    EXPECT_EQ(copy.Length(), 2);
}

}  // namespace
