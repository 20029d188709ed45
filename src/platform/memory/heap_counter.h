#pragma once

#include <cstddef>
#include <cstdint>

// The program's own heap as seen through operator new and delete, which this module replaces in
// every program that links it. Memory the C libraries take with malloc (the GL driver, SDL) is
// not counted; the game's objects, strings and containers are.
namespace engine::heap {

// Allocations made since the program started.
std::size_t Allocations();
// Bytes held by live allocations (as the allocator sized them), and the most ever held at once.
std::int64_t LiveBytes();
std::int64_t PeakLiveBytes();

// A developer's aid for finding what allocates: while a file descriptor is set, every counted
// allocation writes one line to it, the return addresses of its call stack in hex relative to
// the executable's start (`addr2line -f -C -i -e <exe>` names them). -1 stops it. Writing
// uses no heap; the first stack walk may load the unwinder.
void TraceAllocationsTo(int fd);

}  // namespace engine::heap
