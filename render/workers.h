// The worker threads that draw bands of a frame's lines: a small pool started once for the process and kept
// until it ends. SIVEK_THREADS sets how many threads a frame uses (the calling thread included); without it,
// one per core.
#pragma once

// More threads than this would each need their own line buffers for little gain.
inline constexpr int kMaxWorkers = 16;

// The threads SIVEK_THREADS asks for (text, or null when it is not set): a whole number kept within
// 1..kMaxWorkers however large, anything else one thread a core.
int ThreadsAskedFor(const char* text);
// Threads a frame uses, 1..kMaxWorkers, chosen once from SIVEK_THREADS.
int WorkerCount();
// Sets the threads later frames use (tests compare one with several); started threads are kept.
void SetWorkerCount(int count);
// Runs task(0, context) on the calling thread and task(worker, context) on workers 1..count-1 (count at most
// WorkerCount()) as they wake, and returns when the calling thread's task has returned and the workers that
// started theirs have finished them. A worker may start late, or not at all once the calling thread is done:
// the tasks share the work out among themselves as they come, and the calling thread's leaves none undone.
void RunOnWorkers(int count, void (*task)(int worker, void* context), void* context);
// The facets below which a loop over them stays on the calling thread.
inline constexpr int kFacetsPerWorker = 1024;

// Runs body(first, last, context) over items 1..count, cut into a few stretches a worker that the threads
// claim as they come, or over all of them on the calling thread when there are fewer than minimumPerWorker
// for a second worker: waking one costs more than a small loop.
void RunOnStretches(int count, int minimumPerWorker, void (*body)(int first, int last, void* context), void* context);
