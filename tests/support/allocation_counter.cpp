// Replaces the global allocator of the program it is linked into, to count heap allocations.
// Every form of operator new and delete is replaced, so that each pointer is freed by the family
// that made it whichever library allocates it (the sanitiser checks this).
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};

void* Allocate(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void* OrThrow(void* p) {
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

namespace testing_support {
std::size_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace testing_support

using std::align_val_t;
using std::nothrow_t;
using std::size_t;

void* operator new(size_t n) {
    return OrThrow(Allocate(n));
}
void* operator new[](size_t n) {
    return OrThrow(Allocate(n));
}
void* operator new(size_t n, const nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](size_t n, const nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(size_t n, align_val_t a) {
    return OrThrow(AllocateAligned(n, a));
}
void* operator new[](size_t n, align_val_t a) {
    return OrThrow(AllocateAligned(n, a));
}
void* operator new(size_t n, align_val_t a, const nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}
void* operator new[](size_t n, align_val_t a, const nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, align_val_t, const nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, align_val_t, const nothrow_t&) noexcept {
    std::free(p);
}
