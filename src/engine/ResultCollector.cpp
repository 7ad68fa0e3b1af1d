#include "engine/ResultCollector.h"

#include "engine/Constants.h"
#include "engine/MatchWildcard.h"
#include "engine/OrderedWorkers.h"
#include "engine/RunSink.h"
#include "engine/SearchQuery.h"
#include "model/CSearchErgebnisArray.h"
#include "platform/AsciiCase.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

bool equalFoldingAsciiLetters(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAsciiUpper(a[i]) != FoldAsciiUpper(b[i]))
            return false;
    }
    return true;
}

template <typename Name>
bool matchesAnyPattern(const Name& name, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (MatchWildcard(name, pattern))
            return true;
    }
    return false;
}

// ASCII names are matched on their bytes, so only names that pass are decoded.
bool passesName(const WalkEntry& entry, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return true;
    if (entry.isAsciiName())
        return matchesAnyPattern(QLatin1String(entry.nativeName), patterns);
    return matchesAnyPattern(entry.Name(), patterns);
}

// The exact bytes, kept only where they are not those of the text encoded.
QByteArray nativePathUnlessAscii(const WalkDirectoryPath& directory, const WalkEntry& entry, bool asciiName)
{
    if (asciiName && directory.isAscii())
        return {};
    return directory.Native().toByteArray() + entry.nativeName;
}

// Directories below the start that vanished since their parent was listed
// (or were swapped for a file or link) are left out without a word. One the
// user may not list is a row: that part of the tree was not searched.
bool isSilentlySkipped(const WalkError& error)
{
    if (error.startDirectory)
        return false;
    switch (error.osError) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return true;
    default:
        return false;
    }
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One matcher for each worker of the reading phase, which has no fewer
// workers than the walk's. Every matcher stops between two pieces of a file once
// the run is asked to.
std::vector<CContentMatcher> makeMatchers(int threads, const SearchQuery& query, const std::stop_token& stop)
{
    std::vector<CContentMatcher> matchers(static_cast<std::size_t>(WorkerSlots(threads)));
    for (CContentMatcher& matcher : matchers) {
        matcher.setCancelCheck([stop] { return stop.stop_requested(); });
        matcher.setDocumentSearch(query.searchesDocuments());
        matcher.setPatternSearch(query.usesPatterns());
    }
    return matchers;
}

// Records the workers may examine at once during the walk, and how many
// small jobs a worker takes at a time.
constexpr std::size_t EXAMINE_WINDOW = 256;
constexpr std::size_t EXAMINE_BATCH = 16;

}  // namespace

ResultCollector::ResultCollector(const SearchQuery& query, CSearchErgebnisArray& results, RunSink& sink,
                                 std::stop_token stop, TickSource ticks, int threads)
    : m_query(query),
      m_results(results),
      m_sink(sink),
      m_stop(std::move(stop)),
      m_statOnOpen(query.statsOnOpen()),
      m_ticks(ticks),
      // The first status update comes with the first entry.
      m_throttle(std::move(ticks), WALK_STATUS_INTERVAL, 0),
      m_threads(std::max(threads, 1)),
      m_matchers(makeMatchers(threads, query, m_stop)),
      m_examiner(query),
      // During the walk its own thread is busy too: one core is left to it.
      m_pipeline(
          threads > 1 ? threads - 1 : 0,
          [this](EntryJob& job, int worker) {
              return m_examiner.Examine(job, m_matchers[static_cast<std::size_t>(worker)]);
          },
          EXAMINE_WINDOW, EXAMINE_BATCH, DiskWorkersBeside(threads - 1))
{
}

WalkAction ResultCollector::OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    ++m_entries;
    UpdateStatus(directory);
    // The filters are pure, so the cheap name test goes first and spares the
    // stat call of names that fail it.
    if (passesName(entry, m_query.patterns()))
        Collect(directory, entry);
    return m_stop.stop_requested() ? WalkAction::Stop : WalkAction::Continue;
}

WalkAction ResultCollector::OnWalkError(const WalkError& error)
{
    if (!isSilentlySkipped(error)) {
        AnnounceError(QFile::decodeName(error.nativePath), error.osError,
                      isAscii(error.nativePath) ? QByteArray() : error.nativePath);
    }
    return WalkAction::Continue;
}

void ResultCollector::UpdateStatus(const WalkDirectoryPath& directory)
{
    if (!m_throttle.isDue())
        return;
    if (!equalFoldingAsciiLetters(directory.Text(), m_lastDirectory)) {
        m_lastDirectory = directory.Text();
        m_sink.onStatus(m_lastDirectory);
    }
    m_sink.onEntryCount(m_entries);
}

// A worker examines the record while the walk goes on if one has room;
// else the walk takes its status itself and leaves the content to the
// reading phase, so the walk never waits for the workers.
void ResultCollector::Collect(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    const bool statOnOpen = m_statOnOpen && entry.bRegularFile;
    if (!HasRoom()) {
        CollectHere(directory, entry, statOnOpen);
        return;
    }
    EntryJob job;
    job.record = &AddResult(directory, entry);
    if (statOnOpen)
        job.record->m_dtModified.SetStatus(COleDateTime::null);
    else
        PrepareStat(job, directory, entry);
    m_pipeline.Submit(std::move(job));
    m_examining.push_back(m_results.GetCount() - 1);
}

// An entry the date or size filter drops makes no record here; one whose
// stat failed does, for its error row.
void ResultCollector::CollectHere(const WalkDirectoryPath& directory, const WalkEntry& entry, bool statOnOpen)
{
    const EntryStat* status = statOnOpen ? nullptr : &entry.Status();
    if (status && status->error == 0 && !m_examiner.Passes(*status, entry.bDirectory))
        return;
    CSearchErgebnis& record = AddResult(directory, entry);
    if (statOnOpen)
        record.m_dtModified.SetStatus(COleDateTime::null);
    else if (!EntryExaminer::TakeStatus(record, *status))
        return;
    if (m_query.strings().isEmpty())
        record.m_bKept = true;
    else
        m_unread.push_back(m_results.GetCount() - 1);
}

bool ResultCollector::HasRoom()
{
    if (!m_pipeline.hasWorkers())
        return false;
    while (m_pipeline.isFull()) {
        const std::optional<bool> filtered = m_pipeline.TryTake();
        if (!filtered)
            return false;
        TakeExamined(*filtered);
    }
    return true;
}

// The worker stats the entry in a shared duplicate of its directory; the
// walk's thread does it itself when the listing already statted the entry
// or too many directories are held open.
void ResultCollector::PrepareStat(EntryJob& job, const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    if (!entry.isStatted()) {
        // The walk's text of a directory is made once per visit, so its
        // data tells one visit from the next.
        if (!m_directory || m_directoryText.constData() != directory.Text().constData()) {
            m_directory = SharedDirectory::Open(entry.dirFd, m_openDirectories);
            m_directoryText = directory.Text();
        }
        const std::size_t length = std::strlen(entry.nativeName);
        if (m_directory && length < job.name.size()) {
            std::memcpy(job.name.data(), entry.nativeName, length + 1);
            job.directory = m_directory;
            return;
        }
    }
    job.status = entry.Status();
}

// Size and time are left to the caller.
CSearchErgebnis& ResultCollector::AddResult(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    CSearchErgebnis& record = m_results.Add();
    const bool asciiName = entry.isAsciiName();
    // The folder's text is decoded once per directory and shared by its records.
    record.m_strFolder = directory.Text();
    record.m_strName = asciiName ? QString(QLatin1String(entry.nativeName)) : entry.Name();
    record.SetNativeBytes(nativePathUnlessAscii(directory, entry, asciiName));
    record.m_bDirectory = entry.bDirectory;
    record.m_bSymLink = entry.bSymLink;
    record.m_bSpecialFile = entry.bSpecialFile;
    return record;
}

void ResultCollector::Finish()
{
    // The workers' records are complete once their jobs are back; after a
    // stop their reads end at the next piece.
    while (!m_pipeline.isEmpty())
        TakeExamined(m_pipeline.Take());
    m_pipeline.Stop();
    DropFiltered();
    m_directory.reset();
    const int count = m_results.GetCount();
    m_sink.onPhaseStarted(RunPhase::Reading, count);
    // After a stop, records not announced are no results: some were never
    // examined, and without their size and date would pass for empty files.
    for (int index = AnnounceFromTheLast(count); index >= 0; --index)
        m_results.MarkForRemoval(index);
    m_results.RemoveMarked();
    m_sink.onPhaseEnded();
}

// The jobs come back in the order they went out.
void ResultCollector::TakeExamined(bool filtered)
{
    if (filtered) {
        m_results.MarkForRemoval(m_examining.front());
        m_hasFiltered = true;
    }
    m_examining.pop_front();
}

// Records a worker's filter dropped leave before the reading phase, so that
// it counts the records a run on one thread counts. The indices of the
// records left to read move down by the records removed before each.
void ResultCollector::DropFiltered()
{
    if (!m_hasFiltered)
        return;
    int removed = 0;
    std::size_t unread = 0;
    for (int index = 0; index < m_results.GetCount() && unread < m_unread.size(); ++index) {
        if (m_results.isMarkedForRemoval(index))
            ++removed;
        else if (m_unread[unread] == index)
            m_unread[unread++] -= removed;
    }
    m_results.RemoveMarked();
}

// From the last record to the first, so the order of announcements is the
// same however far the workers got during the walk. Workers read the records
// left unread ahead of the loop. Returns the index the loop stopped at, or -1.
int ResultCollector::AnnounceFromTheLast(int count)
{
    const std::size_t unread = m_unread.size();
    OrderedWorkers<bool> readers(m_threads, unread, [&](std::size_t position, int worker) {
        CSearchErgebnis& record = m_results.GetAt(m_unread[unread - 1 - position]);
        return m_examiner.ReadContent(record, m_matchers[static_cast<std::size_t>(worker)]);
    });
    ProgressThrottle throttle(m_ticks);
    std::size_t next = unread;
    int index = count - 1;
    for (int k = 0; index >= 0; --index, ++k) {
        if (next > 0 && m_unread[next - 1] == index) {
            m_results.GetAt(index).m_bKept = readers.Take();
            --next;
        }
        Announce(index);
        if (throttle.isDue())
            m_sink.onProgress(k, count);
        if (m_stop.stop_requested())
            return index - 1;
    }
    return index;
}

void ResultCollector::Announce(int index)
{
    CSearchErgebnis& record = m_results.GetAt(index);
    if (!record.m_bKept)
        m_results.MarkForRemoval(index);
    else if (!m_query.findsDuplicates())
        m_sink.onResults({&record, 1});
    if (record.Failure().isFailed()) {
        const RunError error {record.Path(), record.NativeBytes(), record.FailureStage(), record.Failure()};
        m_sink.onErrors({&error, 1});
    }
}

void ResultCollector::AnnounceError(const QString& path, int osError, const QByteArray& nativePath)
{
    const RunError error {path, nativePath, RunError::Stage::Walk, ReadFailure::fromErrno(osError)};
    m_sink.onErrors({&error, 1});
}
