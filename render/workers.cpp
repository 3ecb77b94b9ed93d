// The pool of worker threads: started on the first frame that wants more than one thread, told of each job
// through one condition variable, and kept until the process ends, which ends them: joining them at the end
// would only cost each a wake-up.
#include "render/workers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {
int ConfiguredCount() { return ThreadsAskedFor(std::getenv("SIVEK_THREADS")); }

class WorkerPool {
public:
    void Run(int count, void (*task)(int, void*), void* context)
    {
        count = std::min(count, Start(count - 1) + 1);
        if (count == 1) {
            task(0, context);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            task_ = task;
            context_ = context;
            wanted_ = count - 1;
            open_ = true;
            ++generation_;
        }
        wake_.notify_all();
        task(0, context);
        // The work is done: a worker that wakes from now on leaves the job alone, and the ones at it finish.
        std::unique_lock<std::mutex> lock(mutex_);
        open_ = false;
        done_.wait(lock, [this] { return working_ == 0; });
    }

private:
    // Starts workers up to `threads` and returns how many there are: fewer when the system refuses one (short
    // of memory for its stack), and then no more are asked for.
    int Start(int threads)
    {
        threads = std::min(threads, limit_);
        while (static_cast<int>(threads_.size()) < threads) {
            const int worker = static_cast<int>(threads_.size()) + 1;
            try {
                threads_.reserve(kMaxWorkers);
                threads_.emplace_back([this, worker] { Serve(worker); });
            } catch (const std::exception&) {
                limit_ = static_cast<int>(threads_.size());
                break;
            }
        }
        return static_cast<int>(threads_.size());
    }

    void Serve(int worker)
    {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (worker > wanted_ || !open_) continue;
            void (*task)(int, void*) = task_;
            void* context = context_;
            ++working_;
            lock.unlock();
            task(worker, context);
            lock.lock();
            if (--working_ == 0 && !open_) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    int limit_ = kMaxWorkers;  // the workers the system gave before it refused one
    void (*task_)(int, void*) = nullptr;
    void* context_ = nullptr;
    int wanted_ = 0;
    bool open_ = false;  // the calling thread is still at the job
    int working_ = 0;    // workers at the job
    unsigned long generation_ = 0;
};

WorkerPool& gPool = *new WorkerPool;  // never destroyed: its threads may still wait on it at the end
std::atomic<int> gCount{0};            // 0: not chosen yet
}  // namespace

int ThreadsAskedFor(const char* text)
{
    const std::string_view value = text != nullptr ? std::string_view(text) : std::string_view();
    long long count = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (value.empty() || end != value.data() + value.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        count = std::thread::hardware_concurrency();
    else if (error == std::errc::result_out_of_range)
        count = value[0] == '-' ? 1 : kMaxWorkers;
    return static_cast<int>(std::clamp<long long>(count, 1, kMaxWorkers));
}

// Chosen once: two threads asking at once both get the count the first one stored.
int WorkerCount()
{
    int count = gCount.load(std::memory_order_acquire);
    if (count != 0) return count;
    const int configured = ConfiguredCount();
    return gCount.compare_exchange_strong(count, configured, std::memory_order_acq_rel) ? configured : count;
}

void SetWorkerCount(int count) { gCount.store(std::clamp(count, 1, kMaxWorkers), std::memory_order_release); }

void RunOnWorkers(int count, void (*task)(int, void*), void* context)
{
    count = std::clamp(count, 1, WorkerCount());
    if (count == 1) {
        task(0, context);
        return;
    }
    gPool.Run(count, task, context);
}

namespace {
// Stretches are claimed one after the other by whichever thread comes, a few a worker: a worker that starts
// late, or shares a processor with another, leaves its share to the others instead of holding them up.
constexpr int kStretchesPerWorker = 4;

struct Stretches {
    int count;
    int stretches;
    void (*body)(int, int, void*);
    void* context;
    std::atomic<int> next;
};

void RunStretches(int, void* context)
{
    Stretches& s = *static_cast<Stretches*>(context);
    for (int k = s.next.fetch_add(1, std::memory_order_relaxed); k < s.stretches;
         k = s.next.fetch_add(1, std::memory_order_relaxed)) {
        const int first = 1 + static_cast<int>(int64_t{s.count} * k / s.stretches);
        const int last = static_cast<int>(int64_t{s.count} * (k + 1) / s.stretches);
        if (first <= last) s.body(first, last, s.context);
    }
}
}  // namespace

void RunOnStretches(int count, int minimumPerWorker, void (*body)(int first, int last, void* context), void* context)
{
    const int workers = std::clamp(count / std::max(minimumPerWorker, 1), 1, WorkerCount());
    if (workers == 1) {
        if (count >= 1) body(1, count, context);
        return;
    }
    Stretches stretches{count, kStretchesPerWorker * workers, body, context, {0}};
    RunOnWorkers(workers, RunStretches, &stretches);
}
