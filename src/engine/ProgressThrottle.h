#pragma once

#include "engine/Constants.h"
#include "platform/TickCount.h"

#include <cstdint>

// Time-based throttle of progress updates and cancel checks: remembers the
// tick count at its start and answers "due" once per interval, taking the
// 32-bit difference unsigned so the wrap of the tick count is harmless.
class ProgressThrottle
{
public:
    explicit ProgressThrottle(TickSource ticks, std::uint32_t interval = PROGRESS_INTERVAL);
    // Starts as if the last update had been at lastTick.
    ProgressThrottle(TickSource ticks, std::uint32_t interval, std::uint32_t lastTick);

    // True (and the new tick count remembered) when the interval has passed.
    bool isDue();

private:
    TickSource m_ticks;
    std::uint32_t m_interval;
    std::uint32_t m_last;
};
