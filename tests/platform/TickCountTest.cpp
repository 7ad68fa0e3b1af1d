/*
 * Checks that GetTickCount and the function DefaultTickSource returns both read CLOCK_MONOTONIC in
 * milliseconds, truncated to 32 bits.
 */
#include "platform/TickCount.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::uint32_t monotonicMillis()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits, then truncated: 4294968 s gives 4294968000 ms, which wraps to 704.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
}

TEST(TickCountTest, ReadsTheMonotonicClockInMillisecondsModulo32Bits)
{
    // Unsigned differences, so a wrap between the reads is harmless.
    const std::uint32_t before = monotonicMillis();
    const std::uint32_t tick = GetTickCount();
    const std::uint32_t fromSource = DefaultTickSource()();
    const std::uint32_t after = monotonicMillis();
    // The tick taken between before and after may be no further from before than after is.
    EXPECT_LE(std::uint32_t(tick - before), std::uint32_t(after - before));
    // The source, read after the tick, lies between the tick and after.
    EXPECT_LE(std::uint32_t(fromSource - tick), std::uint32_t(after - tick));
}

} // namespace
