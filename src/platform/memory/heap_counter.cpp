// Replaces the global operator new and delete of the program it is linked into, to count heap
// allocations and live bytes. Every form is replaced, so that each pointer is freed by the family
// that made it whichever library allocates it (the sanitiser checks this). The cost per call is a
// few relaxed atomic adds and malloc_usable_size, cheap enough to keep on in the shipped game.
#include "platform/memory/heap_counter.h"

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

// The linker's mark for the start of the executable's image, to write addresses a symboliser
// can read whatever address the image was loaded at.
extern "C" char __executable_start;

namespace {

std::atomic<std::size_t> g_allocations{0};
std::atomic<std::int64_t> g_live_bytes{0};
std::atomic<std::int64_t> g_peak_bytes{0};

std::atomic<int> g_trace_fd{-1};
thread_local bool t_tracing = false;

void Trace() {
    const int fd = g_trace_fd.load(std::memory_order_relaxed);
    if (fd < 0 || t_tracing)
        return;
    t_tracing = true;  // the unwinder may allocate on its first use
    constexpr int kFrames = 32;
    void* frames[kFrames];
    const int count = backtrace(frames, kFrames);
    char line[kFrames * 20 + 2];
    std::size_t length = 0;
    const auto start = reinterpret_cast<std::uintptr_t>(&__executable_start);
    for (int i = 1; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]) - start;
        const int n = std::snprintf(line + length, sizeof line - length, "%lx ",
                                    static_cast<unsigned long>(address));
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof line - length)
            break;
        length += static_cast<std::size_t>(n);
    }
    line[length++] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, line, length);
    t_tracing = false;
}

void Counted(void* p) {
    if (!p)
        return;
    Trace();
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

void TraceAllocationsTo(int fd) {
    g_trace_fd.store(fd, std::memory_order_relaxed);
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
