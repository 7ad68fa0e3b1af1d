#include "engine/OrderedPipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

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
    } rows[] = {{0, 4, 1}, {1, 1, 1}, {2, 8, 4}, {3, 5, 16}, {4, 64, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.workers << " workers, window " << row.window << ", batch " << row.batch);
        OrderedPipeline<int, int> pipeline(
            row.workers,
            [](int& job, int) {
                if (job % 13 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                return job * 2;
            },
            row.window, row.batch);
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

}  // namespace
