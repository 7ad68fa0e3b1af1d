#pragma once

#include "engine/SearchQuery.h"
#include "model/RunEvents.h"
#include "platform/TickCount.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

class ErrorTableModel;
class ResultTableModel;

// Runs one search at a time on a thread of its own and brings what it
// reports to the window's thread: rows into the two list models, everything
// else as signals. The window's thread takes the reports in slices of at most
// SLICE_MS of work, so it answers the user at any time however fast a run
// reports. Owns the busy state: busy from Start until the run's end has been
// taken in (finished is emitted then).
class SearchController : public QObject
{
    Q_OBJECT

public:
    static constexpr int SLICE_MS = 16;

    SearchController(ResultTableModel& results, ErrorTableModel& errors, QObject* parent = nullptr);
    // Stops a run that is still going and waits for its thread.
    ~SearchController() override;

    bool isBusy() const { return m_bBusy; }
    // Starts a run; ignored while one is busy.
    void Start(const SearchQuery& query, int workerThreads);
    // Asks the run to stop; it still ends with finished.
    void Cancel();
    // Runs command now when idle; else cancels the run and runs it once the
    // run has ended. The last command asked for wins.
    void WhenIdle(std::function<void()> command);

    // Tests: the clock of the run's progress throttles.
    void setTickSource(TickSource ticks) { m_ticks = std::move(ticks); }

signals:
    // Both lists are empty again.
    void started(const RunStart& start);
    void statusChanged(const QString& directory);
    void entryCountChanged(int entries);
    void phaseStarted(RunPhase phase, int total);
    void progressChanged(int done, int total);
    void phaseEnded();
    // The rows are all in; busy is over.
    void finished(const RunSummary& summary);

private:
    class QueuedSink;
    struct Event;

    void Drain();
    bool Handle(Event& event);
    void OnFinished(const RunSummary& summary);

    ResultTableModel& m_results;
    ErrorTableModel& m_errors;
    std::unique_ptr<QueuedSink> m_sink;
    std::unique_ptr<Event> m_current;  // being taken in
    std::size_t m_nTaken = 0;  // of its rows
    TickSource m_ticks = DefaultTickSource();
    bool m_bBusy = false;
    std::function<void()> m_pendingCommand;
    std::jthread m_thread;  // last: joined before the sink goes
};
