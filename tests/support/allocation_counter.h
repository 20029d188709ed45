#pragma once

#include <cstddef>

namespace testing_support {

// Counts global operator new calls (through the engine's counting allocator, platform_memory).
std::size_t AllocationCount();

class AllocationWindow {
public:
    AllocationWindow() : start_(AllocationCount()) {}
    std::size_t Allocations() const { return AllocationCount() - start_; }

private:
    std::size_t start_;
};

}  // namespace testing_support
