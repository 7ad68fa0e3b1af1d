/*
 * Answers whether a progress interval has passed since the last due tick.
 */
#include "engine/ProgressThrottle.h"

#include <utility>

ProgressThrottle::ProgressThrottle(TickSource ticks, std::uint32_t interval)
    : m_ticks(std::move(ticks)), m_interval(interval), m_last(m_ticks())
{
}

ProgressThrottle::ProgressThrottle(TickSource ticks, std::uint32_t interval, std::uint32_t lastTick)
    : m_ticks(std::move(ticks)), m_interval(interval), m_last(lastTick)
{
}

bool ProgressThrottle::isDue()
{
    const std::uint32_t now = m_ticks();
    // Example: m_last 0xFFFFFFF0, now 0x10 after the wrap: the difference is 0x20, due for an
    // interval of 0x20 or less.
    if (static_cast<std::uint32_t>(now - m_last) < m_interval)
        return false;
    m_last = now;
    return true;
}
