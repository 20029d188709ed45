#pragma once

// The entry point every fuzz target defines: libFuzzer calls it directly, and the mutation driver
// (mutation_driver.cpp) calls it for the same targets on compilers without libFuzzer.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
