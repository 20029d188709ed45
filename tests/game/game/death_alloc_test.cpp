// The whole game without a window, from its own data files: once a few runs have ended, a
// crash, the death screen, the road laid afresh and the next run touch no heap.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "support/windowless_game.h"

namespace {

TEST(DeathAndReset, OnceWarmADeathAndTheNextRunAllocateNothing) {
    testing_support::WindowlessGame game(DRIFT_SOURCE_ASSETS);
    for (int i = 0; i < 60 * 20; ++i)
        game.Frame();
    // The first run ends: its journal lines, saves and screens reach their working sizes.
    for (int death = 0; death < 3; ++death)
        ASSERT_TRUE(game.DieAndDriveAgain()) << "warm-up death " << death;
    testing_support::AllocationWindow window;
    for (int death = 0; death < 3; ++death) {
        ASSERT_TRUE(game.DieAndDriveAgain()) << "death " << death;
        for (int i = 0; i < 60 * 3; ++i)
            game.Frame();
    }
    EXPECT_EQ(window.Allocations(), 0u);
}

}  // namespace
