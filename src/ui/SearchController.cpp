#include "ui/SearchController.h"

#include "document/RunTexts.h"
#include "engine/CSearchRun.h"
#include "engine/RunSink.h"
#include "model/CSearchErgebnis.h"
#include "platform/ThreadPriority.h"
#include "ui/ErrorTableModel.h"
#include "ui/ResultTableModel.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <mutex>
#include <variant>
#include <vector>

namespace {

// Rows inserted into a list at a time: a slice may end between two pieces.
constexpr std::size_t ROW_PIECE = 1024;
// Reports of rows join the one before while it holds fewer than this: the
// window's thread waits for the lock while rows are moved under it.
constexpr std::size_t BATCH_LIMIT = 4096;

struct Status
{
    QString directory;
};
struct EntryCount
{
    int entries;
};
struct PhaseStart
{
    RunPhase phase;
    int total;
};
struct Progress
{
    int done;
    int total;
};
struct PhaseEnd
{};
using ErrorRows = std::vector<ErrorTableModel::ErrorRow>;

}  // namespace

struct SearchController::Event
{
    std::variant<RunStart, std::vector<ResultRow>, ErrorRows, Status, EntryCount, PhaseStart, Progress, PhaseEnd,
                 RunSummary>
        what;
};

// The run's reports as events for the window's thread. Rows are made here,
// on the run's thread, straight from the records; reports that follow each
// other of the same kind of rows share one event.
class SearchController::QueuedSink : public RunSink
{
public:
    explicit QueuedSink(SearchController& controller) : m_controller(controller) {}

    void onStarted(const RunStart& start) override { Push({start}); }
    void onResults(std::span<const CSearchErgebnis> results) override
    {
        std::vector<ResultRow> rows;
        rows.reserve(results.size());
        for (const CSearchErgebnis& record : results)
            rows.push_back(ResultRow::fromRecord(record));
        PushRows(std::move(rows));
    }
    void onErrors(std::span<const RunError> errors) override
    {
        ErrorRows rows;
        rows.reserve(errors.size());
        for (const RunError& error : errors)
            rows.push_back({error.path, RunErrorText(error), error.nativePath});
        PushRows(std::move(rows));
    }
    void onStatus(const QString& directory) override { Push({Status {directory}}); }
    void onEntryCount(int entries) override { Push({EntryCount {entries}}); }
    void onPhaseStarted(RunPhase phase, int total) override { Push({PhaseStart {phase, total}}); }
    void onProgress(int done, int total) override { Push({Progress {done, total}}); }
    void onPhaseEnded() override { Push({PhaseEnd {}}); }
    void onFinished(const RunSummary& summary) override { Push({summary}); }

    // The next event, or false when there is none (the next push then asks
    // for a new drain).
    bool Take(Event& event)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_events.empty()) {
            m_bDrainAsked = false;
            return false;
        }
        event = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }

private:
    template <typename Rows>
    void PushRows(Rows rows)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_events.empty()) {
                auto* last = std::get_if<Rows>(&m_events.back().what);
                if (last && last->size() + rows.size() <= BATCH_LIMIT) {
                    last->insert(last->end(), std::make_move_iterator(rows.begin()),
                                 std::make_move_iterator(rows.end()));
                    return;
                }
            }
        }
        Push({std::move(rows)});
    }

    void Push(Event event)
    {
        bool askDrain = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(std::move(event));
            askDrain = !std::exchange(m_bDrainAsked, true);
        }
        if (askDrain)
            QMetaObject::invokeMethod(&m_controller, &SearchController::Drain, Qt::QueuedConnection);
    }

    SearchController& m_controller;
    std::mutex m_mutex;
    std::deque<Event> m_events;
    bool m_bDrainAsked = false;
};

SearchController::SearchController(ResultTableModel& results, ErrorTableModel& errors, QObject* parent)
    : QObject(parent), m_results(results), m_errors(errors), m_sink(std::make_unique<QueuedSink>(*this))
{
}

SearchController::~SearchController()
{
    m_thread = std::jthread();  // asks the run to stop and joins it
}

void SearchController::Start(const SearchQuery& query, int workerThreads)
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    m_thread = std::jthread([this, query, workerThreads, ticks = m_ticks](std::stop_token stop) {
        LowerThreadPriority();  // its readers inherit it
        CSearchRun run(*m_sink);
        run.setTickSource(ticks);
        run.setWorkerThreads(workerThreads);
        run.Run(query, std::move(stop));
    });
}

void SearchController::Cancel()
{
    if (m_bBusy)
        m_thread.request_stop();
}

void SearchController::WhenIdle(std::function<void()> command)
{
    if (!m_bBusy) {
        command();
        return;
    }
    m_pendingCommand = std::move(command);
    Cancel();
}

// Takes reports until the slice is used up; the rest waits for the next turn.
void SearchController::Drain()
{
    QElapsedTimer slice;
    slice.start();
    do {
        if (!m_current) {
            auto next = std::make_unique<Event>();
            if (!m_sink->Take(*next))
                return;
            m_current = std::move(next);
            m_nTaken = 0;
        }
        if (Handle(*m_current))
            m_current.reset();
    } while (slice.elapsed() < SLICE_MS);
    QMetaObject::invokeMethod(this, &SearchController::Drain, Qt::QueuedConnection);
}

// True when the event is done with; rows go in in pieces, so that a slice
// can end between two.
bool SearchController::Handle(Event& event)
{
    if (auto* rows = std::get_if<std::vector<ResultRow>>(&event.what)) {
        const std::size_t end = std::min(rows->size(), m_nTaken + ROW_PIECE);
        const auto first = rows->begin() + static_cast<std::ptrdiff_t>(m_nTaken);
        const auto last = rows->begin() + static_cast<std::ptrdiff_t>(end);
        m_results.AppendRows(std::vector<ResultRow>(std::make_move_iterator(first), std::make_move_iterator(last)));
        m_nTaken = end;
        return m_nTaken == rows->size();
    }
    if (auto* errors = std::get_if<ErrorRows>(&event.what)) {
        m_errors.AppendRows(std::move(*errors));
    } else if (const auto* start = std::get_if<RunStart>(&event.what)) {
        m_results.Clear();
        m_results.SetRoot(start->root);
        m_errors.Clear();
        emit started(*start);
    } else if (const auto* status = std::get_if<Status>(&event.what)) {
        emit statusChanged(status->directory);
    } else if (const auto* count = std::get_if<EntryCount>(&event.what)) {
        emit entryCountChanged(count->entries);
    } else if (const auto* phase = std::get_if<PhaseStart>(&event.what)) {
        emit phaseStarted(phase->phase, phase->total);
    } else if (const auto* progress = std::get_if<Progress>(&event.what)) {
        emit progressChanged(progress->done, progress->total);
    } else if (std::holds_alternative<PhaseEnd>(event.what)) {
        emit phaseEnded();
    } else if (const auto* summary = std::get_if<RunSummary>(&event.what)) {
        OnFinished(*summary);
    }
    return true;
}

// The run has reported its end: its thread is about to return.
void SearchController::OnFinished(const RunSummary& summary)
{
    m_thread.join();
    m_bBusy = false;
    emit finished(summary);
    if (auto command = std::exchange(m_pendingCommand, nullptr))
        command();
}
