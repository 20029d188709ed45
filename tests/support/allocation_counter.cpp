// The tests count allocations with the engine's counting allocator (platform_memory), which
// replaces operator new and delete in every program that links it.
#include "support/allocation_counter.h"

#include "platform/memory/heap_counter.h"

namespace testing_support {
std::size_t AllocationCount() {
    return engine::heap::Allocations();
}
}  // namespace testing_support
