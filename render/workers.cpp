// The pool of worker threads: started on the first frame that wants more than one thread, told of each job
// through one condition variable, and kept until the process ends, which ends them: joining them at the end
// would only cost each a wake-up.
#include "render/workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
int ConfiguredCount()
{
    const char* text = std::getenv("SIVEK_THREADS");
    const int count = text != nullptr ? std::atoi(text) : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(count, 1, kMaxWorkers);
}

class WorkerPool {
public:
    void Run(int count, void (*task)(int, void*), void* context)
    {
        Start(count - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            task_ = task;
            context_ = context;
            wanted_ = count - 1;
            unfinished_ = count - 1;
            ++generation_;
        }
        wake_.notify_all();
        task(0, context);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return unfinished_ == 0; });
    }

private:
    void Start(int threads)
    {
        while (static_cast<int>(threads_.size()) < threads) {
            const int worker = static_cast<int>(threads_.size()) + 1;
            threads_.emplace_back([this, worker] { Serve(worker); });
        }
    }

    void Serve(int worker)
    {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (worker > wanted_) continue;
            void (*task)(int, void*) = task_;
            void* context = context_;
            lock.unlock();
            task(worker, context);
            lock.lock();
            if (--unfinished_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    void (*task_)(int, void*) = nullptr;
    void* context_ = nullptr;
    int wanted_ = 0;
    int unfinished_ = 0;
    unsigned long generation_ = 0;
};

WorkerPool& gPool = *new WorkerPool;  // never destroyed: its threads may still wait on it at the end
int gCount = 0;  // 0: not chosen yet
}  // namespace

int WorkerCount()
{
    if (gCount == 0) gCount = ConfiguredCount();
    return gCount;
}

void SetWorkerCount(int count) { gCount = std::clamp(count, 1, kMaxWorkers); }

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
struct Stretches {
    int count;
    int workers;
    void (*body)(int, int, void*);
    void* context;
};

void RunStretch(int worker, void* context)
{
    const Stretches& s = *static_cast<const Stretches*>(context);
    const int first = 1 + static_cast<int>(int64_t{s.count} * worker / s.workers);
    const int last = static_cast<int>(int64_t{s.count} * (worker + 1) / s.workers);
    if (first <= last) s.body(first, last, s.context);
}
}  // namespace

void RunOnStretches(int count, int minimumPerWorker, void (*body)(int first, int last, void* context), void* context)
{
    const int workers = std::clamp(count / std::max(minimumPerWorker, 1), 1, WorkerCount());
    if (workers == 1) {
        if (count >= 1) body(1, count, context);
        return;
    }
    Stretches stretches{count, workers, body, context};
    RunOnWorkers(workers, RunStretch, &stretches);
}
