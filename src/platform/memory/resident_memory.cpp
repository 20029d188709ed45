#include "platform/memory/resident_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

std::int64_t CurrentResidentBytes() {
    // A plain read of a small file without streams, so a sample in a frame does not allocate.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long long size_pages = 0;
    long long resident_pages = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size_pages, &resident_pages);
    std::fclose(statm);
    if (read != 2)
        return 0;
    return static_cast<std::int64_t>(resident_pages) * sysconf(_SC_PAGESIZE);
}

std::int64_t PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // Linux reports KiB
}

}  // namespace engine
