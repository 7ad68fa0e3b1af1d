/*
 * Reads CLOCK_MONOTONIC as whole milliseconds and keeps the low 32 bits, which wrap after about
 * 49.7 days.
 */
#include "platform/TickCount.h"

#include <ctime>

std::uint32_t GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t millis = static_cast<std::uint64_t>(now.tv_sec) * 1000u
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(millis);
}

TickSource DefaultTickSource()
{
    return &GetTickCount;
}
