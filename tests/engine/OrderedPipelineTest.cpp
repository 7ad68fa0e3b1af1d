#include "engine/OrderedPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

std::int64_t cachedReads()
{
    return 0;
}

// Every batch reads from the disk.
std::int64_t diskReads()
{
    static std::atomic<std::int64_t> reads {0};
    return ++reads;
}

// One batch in twenty does, as when a warm cache has lost a few files.
std::int64_t fewDiskReads()
{
    thread_local std::int64_t calls = 0;
    return ++calls / 20;
}

// The owner appends while it takes what is ready, as the walk does: results
// come back in the order of the jobs whatever the workers, their batches and
// the window, and a full sequence is emptied only by taking.
TEST(OrderedPipelineTest, ResultsComeBackInTheOrderOfTheJobs)
{
    const struct
    {
        int workers;
        std::size_t window;
        std::size_t batch;
        int diskWorkers;
    } rows[] = {{0, 4, 1, 0}, {1, 1, 1, 0}, {2, 8, 4, 0}, {3, 5, 16, 0}, {4, 64, 3, 0}, {1, 16, 1, 7}, {2, 8, 4, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.workers << " workers, window " << row.window << ", batch " << row.batch
                                        << ", disk workers " << row.diskWorkers);
        OrderedPipeline<int, int> pipeline(
            row.workers,
            [](int& job, int) {
                if (job % 13 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                return job * 2;
            },
            row.window, row.batch, row.diskWorkers, diskReads);
        EXPECT_EQ(pipeline.hasWorkers(), row.workers > 0);
        std::vector<int> taken;
        for (int job = 0; job < 300; ++job) {
            while (std::optional<int> ready = pipeline.TryTake())
                taken.push_back(*ready);
            while (pipeline.isFull())
                taken.push_back(pipeline.Take());
            pipeline.Submit(job);
        }
        while (!pipeline.isEmpty())
            taken.push_back(pipeline.Take());
        ASSERT_EQ(taken.size(), 300u);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(taken[static_cast<std::size_t>(i)], 2 * i);
    }
}

// Cached reads leave the disk workers asleep, and so do a few from the
// disk; once many batches read from it they take jobs too, under worker
// numbers after the others'.
TEST(OrderedPipelineTest, DiskWorkersJoinOnlyWhileReadsWaitOnTheDisk)
{
    const struct
    {
        const char* reads;
        OrderedPipeline<int, int>::DiskProbe probe;
        bool join;
    } rows[] = {{"cached", cachedReads, false},
                {"a few from the disk", fewDiskReads, false},
                {"from the disk", diskReads, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reads);
        std::mutex mutex;
        std::set<int> workers;
        OrderedPipeline<int, int> pipeline(
            2,
            [&](int& job, int worker) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                const std::lock_guard<std::mutex> lock(mutex);
                workers.insert(worker);
                return job;
            },
            32, 1, 3, row.probe);
        for (int job = 0; job < 200; ++job) {
            while (pipeline.isFull())
                ASSERT_EQ(pipeline.Take(), job - 32);
            pipeline.Submit(job);
        }
        while (!pipeline.isEmpty())
            pipeline.Take();
        pipeline.Stop();
        ASSERT_FALSE(workers.empty());
        EXPECT_LT(*workers.rbegin(), 5);
        EXPECT_EQ(*workers.rbegin() >= 2, row.join);
    }
}

}  // namespace
