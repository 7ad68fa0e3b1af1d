#pragma once

#include "engine/CRunFeedback.h"
#include "framework/CView.h"
#include "model/CHint.h"
#include "platform/TickCount.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A view that records every broadcast: the code, the sender, a copy of the
// hint (when there was one) and the busy flag at that moment.
class RecordingView : public CView
{
public:
    struct Broadcast
    {
        CView* sender;
        int code;
        bool hasHint;
        CHint hint;
        std::vector<int> sortKeys;  // flattened column/factor pairs of HINT_SORT
        bool busy;
    };

    explicit RecordingView(const std::atomic<bool>* busy = nullptr) : m_busy(busy) {}
    void OnUpdate(CView* sender, int code, CObject* hint) override;

    std::vector<int> codes() const;
    // Paths of the hints with this code, in broadcast order.
    QStringList paths(int code) const;
    std::vector<const CHint*> hints(int code) const;

    std::vector<Broadcast> m_broadcasts;

private:
    const std::atomic<bool>* m_busy;
};

// A feedback that records its calls as short texts and can raise the cancel
// flag from CheckCancel while a given progress caption is shown (0: during
// the walk, before any bar).
class RecordingFeedback : public CRunFeedback
{
public:
    void SetStatusText(const QString& text) override;
    void SetFileCount(int n) override;
    void SetProgressStep(int done, int total) override;
    void Progress(int value, int mode, int textId = 0) override;
    bool CheckCancel() override;
    void ShowMessage(int stringId, const QString& arg = QString()) override;

    // Calls other than status texts and file counts (the walk's own).
    QStringList phaseCalls() const;

    QStringList m_calls;
    QStringList m_messages;
    int m_nCancelInPhase = -1;
    int m_nPhase = 0;
    int m_nChecks = 0;
};

// A clock that moves on by step at every reading.
class FakeClock
{
public:
    explicit FakeClock(std::uint32_t step, std::uint32_t start = 1000000)
        : m_state(std::make_shared<State>(State{start, step}))
    {
    }
    TickSource source() const;
    std::uint32_t readings() const { return m_state->readings; }

private:
    struct State
    {
        std::uint32_t now;
        std::uint32_t step;
        std::uint32_t readings = 0;
    };
    std::shared_ptr<State> m_state;
};
