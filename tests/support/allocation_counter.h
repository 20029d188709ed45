#pragma once

#include <cstddef>

namespace testing_support {

// Counts global operator new calls in the program that links allocation_counter.cpp.
std::size_t AllocationCount();

class AllocationWindow {
public:
    AllocationWindow() : start_(AllocationCount()) {}
    std::size_t Allocations() const { return AllocationCount() - start_; }

private:
    std::size_t start_;
};

}  // namespace testing_support
