// Watching the export's long computation from inside it: the user's cancel (a flag another thread or a signal
// handler raises) and the memory budget, asked between two booleans and between the steps of one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

enum class StopReason { None, Cancelled, Memory };

struct ComputationWatch {
    const std::atomic<bool>* cancel = nullptr;  // may be null
    size_t memoryBudget = 0;                    // bytes of resident memory; 0 for no budget
    int64_t nextMemoryCheck = 0;                // monotonic nanoseconds
    StopReason stopped = StopReason::None;      // once set, every later check gives it

    // Reads the flag every time and the process's resident memory at most every few milliseconds.
    StopReason Check();
};

// The process's resident memory in bytes; 0 when it cannot be read.
size_t ResidentBytes();
