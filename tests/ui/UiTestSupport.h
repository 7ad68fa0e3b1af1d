#pragma once

#include "model/CSearchErgebnis.h"
#include "model/ResultRow.h"
#include "platform/COleDateTime.h"
#include "platform/TickCount.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Lets the event loop run until done() holds or ms have passed; false then.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// A result row for a path as the run reports it.
inline ResultRow MakeRow(const QString& path, std::uint64_t size = 0)
{
    CSearchErgebnis record;
    const qsizetype slash = path.lastIndexOf(u'/');
    record.m_strFolder = path.left(slash + 1);
    record.m_strName = path.mid(slash + 1);
    record.m_nSize = size;
    record.m_dtModified = COleDateTime(2026, 12, 6, 17, 4, 9);
    return ResultRow::fromRecord(record);
}

// A clock for a run's throttles that holds the run's thread at its
// holdAt-th reading until the test opens it: commands can then be fired while
// the run is certainly going. Every reading is due at once.
class RunGate
{
public:
    explicit RunGate(int holdAt = 1) { m_state->holdAt = holdAt; }

    TickSource source() const
    {
        return [state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            if (++state->readings < state->holdAt)
                return state->now += 5000;
            state->held = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->open; });
            return state->now += 5000;
        };
    }
    // True once a run's thread waits at the gate.
    bool WaitUntilHeld(int ms = 10000) const
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_state->held; });
    }
    void Open()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool open = false;
        int holdAt = 1;
        int readings = 0;
        std::uint32_t now = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A clock for the run's throttles on which every check is due.
inline std::uint32_t EveryCallIsLate()
{
    static std::uint32_t now = 0;
    return now += 5000;
}

// Answers the next modal message box with button.
inline void AnswerNextMessageBox(QMessageBox::StandardButton button, QMessageBox::StandardButton* defaultSeen = nullptr)
{
    QTimer::singleShot(0, [button, defaultSeen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (defaultSeen)
            *defaultSeen = box->standardButton(box->defaultButton());
        box->button(button)->click();
    });
}

inline COleDateTime FixedNow(int year, int month, int day)
{
    return COleDateTime(year, month, day, 14, 30, 15);
}
