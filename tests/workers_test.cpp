#include "render/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
class WorkersTest : public ::testing::Test {
protected:
    void TearDown() override { SetWorkerCount(workers); }
    const int workers = WorkerCount();
};

struct Visits {
    std::unique_ptr<std::atomic<int>[]> count;
};

void Visit(int first, int last, void* context)
{
    auto& visits = *static_cast<Visits*>(context);
    for (int i = first; i <= last; ++i) visits.count[i].fetch_add(1, std::memory_order_relaxed);
}

// SIVEK_THREADS is read as a whole number, never past its end nor beyond what a number holds.
TEST(WorkerCountTest, ThreadsAskedForAreAWholeNumberWithinTheLimits)
{
    const int perCore = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkers);
    const struct {
        const char* text;
        int threads;
    } cases[] = {
        {"3", 3},   {"1", 1},          {"16", kMaxWorkers}, {"17", kMaxWorkers}, {"0", 1},   {"-4", 1},
        {"99999999999999999999999", kMaxWorkers},            {"-99999999999999999999999", 1},
        {"2x", perCore}, {"x2", perCore}, {"", perCore},     {" 2", perCore},      {nullptr, perCore},
    };
    for (const auto& c : cases) EXPECT_EQ(ThreadsAskedFor(c.text), c.threads) << (c.text ? c.text : "(unset)");
}

// The count is set and read from several threads at once without a race (ThreadSanitizer runs this).
TEST_F(WorkersTest, TheCountIsReadAndSetFromSeveralThreads)
{
    SetWorkerCount(1);
    std::thread setter([] {
        for (int i = 0; i < 1000; ++i) SetWorkerCount(1 + i % 3);
    });
    int seen = 0;
    for (int i = 0; i < 1000; ++i) seen = std::max(seen, WorkerCount());
    setter.join();
    EXPECT_GE(seen, 1);
    EXPECT_LE(seen, 3);
}

// The stretches are claimed by whichever thread comes: every item is still visited once, whatever the number
// of threads and wherever the stretches' ends fall.
TEST_F(WorkersTest, EveryItemIsVisitedOnce)
{
    for (const int threads : {1, 2, 3, 8})
        for (const int count : {0, 1, 2, 7, 8, 9, 31, 1000, 4097}) {
            SetWorkerCount(threads);
            Visits visits{std::make_unique<std::atomic<int>[]>(count + 1)};
            RunOnStretches(count, 1, Visit, &visits);
            for (int i = 0; i <= count; ++i)
                ASSERT_EQ(visits.count[i].load(), i == 0 ? 0 : 1)
                    << threads << " threads, item " << i << " of " << count;
        }
}

struct Job {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> running{0};
};

constexpr int kJobItems = 64;

// Workers start late here, most of them after the calling thread has done every item.
void ClaimItems(int worker, void* context)
{
    Job& job = *static_cast<Job*>(context);
    job.running.fetch_add(1);
    if (worker > 0) std::this_thread::sleep_for(std::chrono::microseconds(200 * worker));
    while (job.next.fetch_add(1) < kJobItems) job.done.fetch_add(1);
    job.running.fetch_sub(1);
}

// The calling thread does not wait for a worker that has not started, and a worker that has started is done
// before the call returns: the job on the caller's stack is never touched after it.
TEST_F(WorkersTest, ACallReturnsWithTheWorkDoneAndNoWorkerStillAtIt)
{
    SetWorkerCount(8);
    for (int round = 0; round < 50; ++round) {
        Job job;
        RunOnWorkers(8, ClaimItems, &job);
        EXPECT_EQ(job.done.load(), kJobItems);
        EXPECT_EQ(job.running.load(), 0);
    }
}
}  // namespace
