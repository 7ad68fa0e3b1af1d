/*
 * Records each RunSink call as a short line and can request a stop of the run at a chosen point.
 * m_phase and m_reports track where the run stands. onStarted resets them to the walk with no
 * reports, and onPhaseStarted switches the phase and counts from 0 again. Each entry count or
 * progress step raises the report number. After each of these, ReachPoint compares the position
 * with the point set by stopInWalk or stopInPhase, and fires the stop source whose token the run
 * polls.
 */
#include "RecordingSink.h"

#include "document/RunTexts.h"
#include "model/SortKey.h"

namespace {

// Any phase other than Reading is named "duplicates".
QString phaseName(RunPhase phase)
{
    return phase == RunPhase::Reading ? QStringLiteral("reading") : QStringLiteral("duplicates");
}

}  // namespace

void RecordingSink::onStarted(const RunStart& start)
{
    // A later start replaces the stored one; results, errors and calls already recorded are kept.
    m_start = start;
    m_calls.append("started");
    m_phase.reset();
    m_reports = 0;
    // The walk is at report 0 here, so stopInWalk() with its default stops the run as it starts.
    ReachPoint(std::nullopt, 0);
}

void RecordingSink::onResults(std::span<const CSearchErgebnis> results)
{
    for (const CSearchErgebnis& record : results) {
        m_results.push_back(record);
        m_calls.append("result " + record.Path());
    }
}

void RecordingSink::onErrors(std::span<const RunError> errors)
{
    for (const RunError& error : errors) {
        // The text is phrased at once with RunErrorText, and errorTexts later returns exactly this
        // text.
        m_errors.push_back({error, RunErrorText(error)});
        m_calls.append("error " + error.path);
    }
}

void RecordingSink::onStatus(const QString& directory)
{
    m_calls.append("status " + directory);
}

void RecordingSink::onEntryCount(int entries)
{
    m_calls.append(QString("count %1").arg(entries));
    // The first entry count is report 1, so stopInWalk(2) fires at the second count.
    ReachPoint(std::nullopt, ++m_reports);
}

void RecordingSink::onPhaseStarted(RunPhase phase, int total)
{
    m_calls.append(QString("start %1 %2").arg(total).arg(phaseName(phase)));
    m_phase = phase;
    // Counting restarts in each phase: stopInPhase(RunPhase::Reading, 1) fires at that phase's
    // first step, whatever the walk reported before.
    m_reports = 0;
    ReachPoint(phase, 0);
}

void RecordingSink::onProgress(int done, int total)
{
    m_calls.append(QString("step %1/%2").arg(done).arg(total));
    ReachPoint(m_phase, ++m_reports);
}

void RecordingSink::onPhaseEnded()
{
    m_calls.append("stop");
}

void RecordingSink::onFinished(const RunSummary& summary)
{
    m_calls.append(summary.cancelled ? "finished cancelled" : "finished");
    Finish finish {summary.cancelled, {}};
    // The list lives only for the call.
    for (const SortKey* key = summary.sortKeys; key && key->column != SORT_END; ++key) {
        finish.sortKeys.push_back(key->column);
        finish.sortKeys.push_back(key->factor);
    }
    m_finished = finish;
}

void RecordingSink::stopInWalk(int report)
{
    m_stopPoint = StopPoint {std::nullopt, report};
}

void RecordingSink::stopInPhase(RunPhase phase, int report)
{
    m_stopPoint = StopPoint {phase, report};
}

void RecordingSink::ReachPoint(std::optional<RunPhase> phase, int report)
{
    // Phase and report must both match exactly, so a point that is already passed never fires;
    // asking to stop again after the first request changes nothing.
    if (m_stopPoint && m_stopPoint->phase == phase && m_stopPoint->report == report)
        m_stop.request_stop();
}

QStringList RecordingSink::phaseCalls() const
{
    QStringList result;
    for (const QString& call : m_calls) {
        // Status texts and entry counts come from the walk, so leaving them out keeps the phase
        // lines alone.
        if (!call.startsWith("status ") && !call.startsWith("count "))
            result.append(call);
    }
    return result;
}

QStringList RecordingSink::resultPaths() const
{
    QStringList paths;
    for (const CSearchErgebnis& record : m_results)
        paths.append(record.Path());
    return paths;
}

QStringList RecordingSink::errorPaths() const
{
    QStringList paths;
    for (const RecordedError& recorded : m_errors)
        paths.append(recorded.error.path);
    return paths;
}

QStringList RecordingSink::errorTexts() const
{
    QStringList texts;
    for (const RecordedError& recorded : m_errors)
        texts.append(recorded.text);
    return texts;
}
