#pragma once

#include "engine/RunSink.h"
#include "model/CSearchErgebnis.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <stop_token>
#include <utility>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A sink that records every call of a run: each as a short line in m_calls
// ("started", "status <directory>", "count <n>", "start <total> reading" or
// "duplicates", "step <done>/<total>", "stop", "result <path>", "error <path>",
// "finished" or "finished cancelled"), the results as copies, the error
// rows with their phrased text, the start and the summary.
//
// It can request the run's stop (through token(), passed to the run) when
// a phase starts or at the n-th progress report of it. The walk counts as a
// phase that starts with the run; its reports are the entry counts.
class RecordingSink : public RunSink
{
public:
    struct RecordedError
    {
        RunError error;
        QString text;  // as both front ends show it
    };

    void onStarted(const RunStart& start) override;
    void onResults(std::span<const CSearchErgebnis> results) override;
    void onErrors(std::span<const RunError> errors) override;
    void onStatus(const QString& directory) override;
    void onEntryCount(int entries) override;
    void onPhaseStarted(RunPhase phase, int total) override;
    void onProgress(int done, int total) override;
    void onPhaseEnded() override;
    void onFinished(const RunSummary& summary) override;

    std::stop_token token() const { return m_stop.get_token(); }
    // report 0: as the phase starts.
    void stopInWalk(int report = 0);
    void stopInPhase(RunPhase phase, int report = 0);

    // The calls without the walk's status and counts.
    QStringList phaseCalls() const;
    // The calls so far, which are then forgotten.
    QStringList takeCalls() { return std::exchange(m_calls, {}); }
    QStringList resultPaths() const;
    QStringList errorPaths() const;
    QStringList errorTexts() const;
    bool wasCancelled() const { return m_finished && m_finished->cancelled; }
    // Column and factor of each final sort key, flattened.
    std::vector<int> sortKeys() const { return m_finished ? m_finished->sortKeys : std::vector<int> {}; }

    QStringList m_calls;
    std::vector<CSearchErgebnis> m_results;
    std::vector<RecordedError> m_errors;
    std::optional<RunStart> m_start;

private:
    // A phase of the stop request; the walk has none of RunPhase.
    struct StopPoint
    {
        std::optional<RunPhase> phase;  // none: the walk
        int report = 0;
    };
    struct Finish
    {
        bool cancelled = false;
        std::vector<int> sortKeys;
    };

    void ReachPoint(std::optional<RunPhase> phase, int report);

    std::stop_source m_stop;
    std::optional<StopPoint> m_stopPoint;
    std::optional<RunPhase> m_phase;  // none: the walk
    int m_reports = 0;
    std::optional<Finish> m_finished;
};
