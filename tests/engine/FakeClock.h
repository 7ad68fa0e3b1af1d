#pragma once

#include "platform/TickCount.h"

#include <cstdint>
#include <memory>

// A clock that moves on by step at every reading.
class FakeClock
{
public:
    explicit FakeClock(std::uint32_t step, std::uint32_t start = 1000000)
        : m_state(std::make_shared<State>(State {start, step}))
    {
    }
    TickSource source() const;

private:
    struct State
    {
        std::uint32_t now;
        std::uint32_t step;
    };
    std::shared_ptr<State> m_state;
};
