#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

int niceOf(pid_t thread)
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// Only the calling thread steps back; a thread it starts afterwards
// inherits that, the thread that started it keeps its own.
TEST(ThreadPriorityTest, LowersOnlyTheCallingThreadAndWhatItStarts)
{
    const int before = niceOf(::gettid());
    int lowered = 0;
    int inherited = 0;
    std::thread([&] {
        LowerThreadPriority();
        lowered = niceOf(::gettid());
        std::thread([&] { inherited = niceOf(::gettid()); }).join();
    }).join();
    EXPECT_EQ(lowered, std::min(before + 5, 19));
    EXPECT_EQ(inherited, lowered);
    EXPECT_EQ(niceOf(::gettid()), before);
}

}  // namespace
