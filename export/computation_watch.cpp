// The cancel flag and the memory budget of the export, read from inside its computation.
#include "export/computation_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {
// Reading the memory costs a few microseconds: often enough to stop well before the budget doubles.
constexpr int64_t kMemoryCheckInterval = 5'000'000;

int64_t Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

size_t ResidentBytes()
{
    // /proc/self/statm: the total size, then the resident size, in pages.
    const int descriptor = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return 0;
    char text[128];
    const ssize_t length = read(descriptor, text, sizeof text - 1);
    close(descriptor);
    if (length <= 0) return 0;
    text[length] = '\0';
    char* end = nullptr;
    std::strtoull(text, &end, 10);
    const unsigned long long pages = std::strtoull(end, nullptr, 10);
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

StopReason ComputationWatch::Check()
{
    if (stopped != StopReason::None) return stopped;
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return stopped = StopReason::Cancelled;
    if (memoryBudget == 0) return StopReason::None;
    const int64_t now = Now();
    if (now < nextMemoryCheck) return StopReason::None;
    nextMemoryCheck = now + kMemoryCheckInterval;
    if (ResidentBytes() > memoryBudget) stopped = StopReason::Memory;
    return stopped;
}
