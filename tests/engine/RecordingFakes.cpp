/*
 * Test fakes that record what the engine does. RecordingView keeps a copy of each broadcast it
 * receives. RecordingFeedback turns each feedback call into a short text in m_calls and can raise
 * cancel while a chosen progress caption is shown. FakeClock hands out a tick source that moves on
 * by a fixed step at each reading. The query helpers filter the recorded entries by code or by
 * kind of call, in recording order.
 */
#include "RecordingFakes.h"

#include "model/HintCodes.h"
#include "model/SortKey.h"

void RecordingView::OnUpdate(CView* sender, int code, CObject* hint)
{
    // The busy flag is sampled at the moment of the broadcast; with no flag pointer given, it is
    // recorded as false.
    Broadcast entry{sender, code, hint != nullptr, CHint(), {}, m_busy && m_busy->load()};
    if (const auto* data = dynamic_cast<const CHint*>(hint)) {
        entry.hint = *data;
        // The criteria are a list ended by a key whose column is SORT_END, and each key adds two
        // ints: keys (3, -1) and (1, 1) become {3, -1, 1, 1}.
        for (const SortKey* key = data->m_pSortCriteria; key && key->column != SORT_END; ++key) {
            entry.sortKeys.push_back(key->column);
            entry.sortKeys.push_back(key->factor);
        }
        entry.hint.m_pSortCriteria = nullptr;  // the list lives only for the broadcast
    }
    m_broadcasts.push_back(entry);
}

std::vector<int> RecordingView::codes() const
{
    std::vector<int> result;
    for (const Broadcast& b : m_broadcasts)
        result.push_back(b.code);
    return result;
}

QStringList RecordingView::paths(int code) const
{
    QStringList result;
    for (const Broadcast& b : m_broadcasts) {
        if (b.code == code)
            result.append(b.hint.m_strPath);
    }
    return result;
}

std::vector<const CHint*> RecordingView::hints(int code) const
{
    // The pointers point into m_broadcasts, so a later broadcast that grows the vector leaves them
    // dangling.
    std::vector<const CHint*> result;
    for (const Broadcast& b : m_broadcasts) {
        if (b.code == code)
            result.push_back(&b.hint);
    }
    return result;
}

void RecordingFeedback::SetStatusText(const QString& text)
{
    m_calls.append("status " + text);
}

void RecordingFeedback::SetFileCount(int n)
{
    m_calls.append(QString("count %1").arg(n));
}

void RecordingFeedback::SetProgressStep(int done, int total)
{
    m_calls.append(QString("step %1/%2").arg(done).arg(total));
}

void RecordingFeedback::Progress(int value, int mode, int textId)
{
    if (mode == PROGRESS_START) {
        // The caption is remembered so that CheckCancel can compare it with m_nCancelInPhase;
        // modes other than start and stop record nothing.
        m_nPhase = textId;
        m_calls.append(QString("start %1 %2").arg(value).arg(textId));
    } else if (mode == PROGRESS_STOP) {
        // After a bar stops, the phase is -2, so a cancel asked for phase 0 no longer fires once
        // the first bar has ended.
        m_nPhase = -2;
        m_calls.append("stop");
    }
}

bool RecordingFeedback::CheckCancel()
{
    ++m_nChecks;
    // Once raised, the flag stays raised, so every later check also answers yes.
    if (m_nPhase == m_nCancelInPhase)
        m_bCancel.store(true);
    m_calls.append(m_bCancel.load() ? "check yes" : "check no");
    return m_bCancel.load();
}

void RecordingFeedback::ShowMessage(int stringId, const QString& arg)
{
    m_messages.append(QString("%1 %2").arg(stringId).arg(arg));
}

QStringList RecordingFeedback::phaseCalls() const
{
    QStringList result;
    for (const QString& call : m_calls) {
        if (!call.startsWith("status ") && !call.startsWith("count "))
            result.append(call);
    }
    return result;
}

TickSource FakeClock::source() const
{
    // The lambda holds its own copy of the shared pointer, so the state outlives the FakeClock and
    // readings() sees the lambda's counts.
    std::shared_ptr<State> state = m_state;
    return [state]() {
        ++state->readings;
        // The clock moves before it answers: with start 1000000 and step 10, the first reading
        // returns 1000010. Values wrap as uint32.
        state->now += state->step;
        return state->now;
    };
}
