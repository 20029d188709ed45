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

}  // namespace engine::heap
