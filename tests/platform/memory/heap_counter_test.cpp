/*
 * Checks the heap counters and the resident memory figure against real allocations. Each test
 * takes a reading first, allocates, and judges the difference, because the starting level is not
 * known. The heap tests demand an exact return to the starting level after the free, while the
 * resident test leaves a wide margin. Pointers go through g_escape so that the allocations really
 * happen.
 */
#include "platform/memory/heap_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "platform/memory/resident_memory.h"

namespace {

// Keeps the compiler from dropping an allocation nothing reads.
void* volatile g_escape = nullptr;

// Every form of new counts once and adds at least its size to the live bytes; every form of
// delete gives back exactly what its new added, so a frame that allocates and frees leaves the
// live heap where it was.
TEST(HeapCounter, EveryFormOfNewAndDeleteIsCountedAndBalanced) {
    struct Case {
        const char* name;
        void* (*make)();
        void (*free)(void*);
    };
    // An alignment of 64 is above what plain new guarantees on common platforms, so these cases go
    // through the overloads that take an alignment.
    struct alignas(64) Aligned {
        char bytes[4096];
    };
    const Case cases[] = {
        {"new", [] { return static_cast<void*>(new char(1)); },
         [](void* p) { delete static_cast<char*>(p); }},
        {"new[]", [] { return static_cast<void*>(new char[4096]); },
         [](void* p) { delete[] static_cast<char*>(p); }},
        {"nothrow new", [] { return static_cast<void*>(new (std::nothrow) char[4096]); },
         [](void* p) { delete[] static_cast<char*>(p); }},
        {"aligned new", [] { return static_cast<void*>(new Aligned); },
         [](void* p) { delete static_cast<Aligned*>(p); }},
        {"aligned new[]", [] { return static_cast<void*>(new Aligned[2]); },
         [](void* p) { delete[] static_cast<Aligned*>(p); }},
    };
    for (const Case& c : cases) {
        // The trace is set up before the readings and lives to the end of the pass, so memory it
        // holds does not disturb the balance.
        SCOPED_TRACE(c.name);
        const std::size_t allocations = engine::heap::Allocations();
        const std::int64_t live = engine::heap::LiveBytes();
        void* p = c.make();
        g_escape = p;
        EXPECT_EQ(engine::heap::Allocations(), allocations + 1);
        EXPECT_GT(engine::heap::LiveBytes(), live);
        EXPECT_GE(engine::heap::PeakLiveBytes(), engine::heap::LiveBytes());
        c.free(p);
        EXPECT_EQ(engine::heap::LiveBytes(), live);
    }
}

TEST(HeapCounter, LiveBytesFollowAGrowingContainerAndThePeakStays) {
    const std::int64_t live = engine::heap::LiveBytes();
    {
        std::vector<char> big(1 << 20);
        g_escape = big.data();
        EXPECT_GE(engine::heap::LiveBytes() - live, 1 << 20);
        EXPECT_GE(engine::heap::PeakLiveBytes() - live, 1 << 20);
    }
    EXPECT_EQ(engine::heap::LiveBytes(), live);
    // The peak was reached while the vector was alive, so measured from the same start it must
    // still show at least 1,048,576 bytes.
    EXPECT_GE(engine::heap::PeakLiveBytes() - live, 1 << 20) << "the peak is kept after frees";
}

TEST(ResidentMemory, TouchedPagesShowInTheResidentFigure) {
    const std::int64_t before = engine::CurrentResidentBytes();
    ASSERT_GT(before, 0);
    constexpr std::size_t kBytes = 64u << 20;
    // Without parentheses after the array the chars stay uninitialised, so the loop below is what
    // touches the pages.
    std::unique_ptr<char[]> block(new char[kBytes]);
    // One write in each 4096 bytes reaches every 4 KiB page of the 64 MiB block, 16,384 writes in
    // all.
    for (std::size_t i = 0; i < kBytes; i += 4096)
        block[i] = static_cast<char>(i);
    g_escape = block.get();
    // Only half the block, 32 MiB, is demanded, which leaves room for other pages of the process
    // to be dropped in between.
    EXPECT_GE(engine::CurrentResidentBytes() - before, static_cast<std::int64_t>(kBytes / 2));
    EXPECT_GT(engine::PeakResidentBytes(), 0);
}

}  // namespace
