#pragma once

#include "platform/TickCount.h"

#include <QString>

#include <cstdint>

// The walk callback's progress state for one run: the entries reported so
// far, the tick of the last status update and the directory shown last.
// The run calls Reset() when it starts; tests replace m_tickSource to drive
// the status throttle without waiting (Reset keeps the source).
struct WalkProgress
{
    void Reset()
    {
        m_nEntries = 0;
        m_nLastTick = 0;
        m_strLastDirectory.clear();
    }

    int m_nEntries = 0;
    std::uint32_t m_nLastTick = 0;
    QString m_strLastDirectory;
    TickSource m_tickSource = DefaultTickSource();
};
