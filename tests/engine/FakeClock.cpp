/*
 * Each reading of the tick source adds step to the shared clock, then returns the new value.
 */
#include "FakeClock.h"

TickSource FakeClock::source() const
{
    std::shared_ptr<State> state = m_state;
    return [state]() {
        state->now += state->step;
        return state->now;
    };
}
