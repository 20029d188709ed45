// Replaces the global operator new and delete of the program it is linked into, to count heap
// allocations and live bytes. Every form is replaced, so that each pointer is freed by the family
// that made it whichever library allocates it (the sanitiser checks this). The cost per call is a
// few relaxed atomic adds and malloc_usable_size, cheap enough to keep on in the shipped game.
#include "platform/memory/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_allocations{0};
std::atomic<std::int64_t> g_live_bytes{0};
std::atomic<std::int64_t> g_peak_bytes{0};

void Counted(void* p) {
    if (!p)
        return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t live = g_live_bytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = g_peak_bytes.load(std::memory_order_relaxed);
    while (live > peak &&
           !g_peak_bytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void* Allocate(std::size_t size) noexcept {
    void* p = std::malloc(size == 0 ? 1 : size);
    Counted(p);
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    const auto alignment = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    Counted(p);
    return p;
}

void Free(void* p) noexcept {
    if (!p)
        return;
    g_live_bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                           std::memory_order_relaxed);
    std::free(p);
}

void* OrThrow(void* p) {
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

namespace engine::heap {

std::size_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

std::int64_t LiveBytes() {
    return g_live_bytes.load(std::memory_order_relaxed);
}

std::int64_t PeakLiveBytes() {
    return g_peak_bytes.load(std::memory_order_relaxed);
}

}  // namespace engine::heap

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
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Free(p);
}
void operator delete(void* p, const nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const nothrow_t&) noexcept {
    Free(p);
}
void operator delete(void* p, align_val_t) noexcept {
    Free(p);
}
void operator delete[](void* p, align_val_t) noexcept {
    Free(p);
}
void operator delete(void* p, size_t, align_val_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t, align_val_t) noexcept {
    Free(p);
}
void operator delete(void* p, align_val_t, const nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, align_val_t, const nothrow_t&) noexcept {
    Free(p);
}
