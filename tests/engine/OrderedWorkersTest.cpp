/*
 * Checks OrderedWorkers<T>, built from a thread count, a number of positions, a task taking a
 * position and a worker index, and an optional window size. Take hands back results in position
 * order, however long each task runs. The cases cover uneven task times and one thread running
 * tasks inside Take. They also cover a waiting Take being woken, a task's exception reaching the
 * Take for its position, the window bounding how far the workers run ahead, and Stop ending every
 * task.
 */
#include "engine/OrderedWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(OrderedWorkersTest, ResultsComeInPositionOrderHoweverLongEachTakes)
{
    for (const int threads : {1, 2, 5}) {
        // The final 8 is the window. Positions that are multiples of 17 sleep 200 - position
        // microseconds, so position 0 sleeps 200 and position 187 sleeps 13. The value never goes
        // negative because positions stay below 200.
        OrderedWorkers<std::size_t> workers(threads, 200, [](std::size_t position, int) {
            // Early positions take longest, so later ones are ready first.
            if (position % 17 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200 - position));
            return position * 3;
        }, 8);
        for (std::size_t position = 0; position < 200; ++position)
            ASSERT_EQ(workers.Take(), position * 3) << threads << " threads";
    }
}

TEST(OrderedWorkersTest, OneThreadRunsEachTaskInsideTakeOnTheCallersThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    int worker = -1;
    OrderedWorkers<std::thread::id> workers(1, 2, [&worker](std::size_t, int index) {
        worker = index;
        return std::this_thread::get_id();
    });
    // Nothing runs before the first Take, and the lone worker has index 0.
    EXPECT_EQ(worker, -1) << "nothing runs before it is taken";
    EXPECT_EQ(workers.Take(), caller);
    EXPECT_EQ(worker, 0);
}

TEST(OrderedWorkersTest, WaitingConsumerWakesWhenItsResultIsReadyAndTaskFailuresReachIt)
{
    std::atomic<bool> release{false};
    // Position 0 waits for the release and position 1 throws. The first Take has to block and
    // return 7, and the second must rethrow.
    OrderedWorkers<int> workers(2, 2, [&release](std::size_t position, int) {
        while (position == 0 && !release.load())
            std::this_thread::sleep_for(1ms);
        if (position == 1)
            throw std::runtime_error("unreadable");
        return 7;
    });
    // Released once the consumer is most likely waiting; a lost wake-up hangs.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(20ms);
        release.store(true);
    });
    EXPECT_EQ(workers.Take(), 7);
    releaser.join();
    EXPECT_THROW(workers.Take(), std::runtime_error);
}

TEST(OrderedWorkersTest, WorkersStayWithinTheWindowAndStopWhenLeftEarly)
{
    std::atomic<int> started{0};
    {
        // Of 10000 positions with a window of 4, at most 5 tasks may start after one Take. The
        // count must not grow when the workers are destroyed at the end of the block.
        OrderedWorkers<int> workers(3, 10000, [&started](std::size_t, int) {
            ++started;
            return 0;
        }, 4);
        workers.Take();
        std::this_thread::sleep_for(20ms);
        // One taken, four held in the window.
        EXPECT_LE(started.load(), 5);
    }
    EXPECT_LE(started.load(), 5);
}

// A consumer that removes what the tasks read stops the workers first: once
// Stop returns, no task runs or starts any more.
TEST(OrderedWorkersTest, StopReturnsOnceNoTaskRunsAnyMore)
{
    std::atomic<int> running {0};
    std::atomic<int> started {0};
    OrderedWorkers<int> workers(
        3, 10000,
        [&](std::size_t, int) {
            ++started;
            ++running;
            std::this_thread::sleep_for(1ms);
            --running;
            return 0;
        },
        8);
    // After Stop returns, no task is still running, and the start count stays fixed over the next
    // 20 ms.
    workers.Take();
    workers.Stop();
    EXPECT_EQ(running.load(), 0);
    const int stopped = started.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(started.load(), stopped);
}

}  // namespace
