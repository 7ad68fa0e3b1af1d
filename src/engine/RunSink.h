#pragma once

#include "model/RunEvents.h"

#include <QString>

#include <span>

class CSearchErgebnis;

// Where a search run reports, in the order things happen: onStarted first,
// onFinished last, every call from the run's own thread (the window's
// controller passes them on to its thread; the command-line front end and
// the tests act at once). Results and errors come in the order the lists
// show them; the spans are valid only during the call.
class RunSink
{
public:
    virtual ~RunSink() = default;

    // The run passed validation: nothing of an earlier run applies any more.
    virtual void onStarted(const RunStart& start) = 0;
    virtual void onResults(std::span<const CSearchErgebnis> results) = 0;
    virtual void onErrors(std::span<const RunError> errors) = 0;
    // The walk, throttled: the directory being listed when it changed since
    // the last call, then the count of entries seen so far.
    virtual void onStatus(const QString& directory) = 0;
    virtual void onEntryCount(int entries) = 0;
    // A phase with a bar from 0 to total; onPhaseEnded removes it again.
    virtual void onPhaseStarted(RunPhase phase, int total) = 0;
    // Throttled: done of total items of the phase.
    virtual void onProgress(int done, int total) = 0;
    virtual void onPhaseEnded() = 0;
    virtual void onFinished(const RunSummary& summary) = 0;
};
