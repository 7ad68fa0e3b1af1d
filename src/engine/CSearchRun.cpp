#include "engine/CSearchRun.h"

#include "engine/CDuplicatePass.h"
#include "engine/OrderedWorkers.h"
#include "engine/ProgressThrottle.h"
#include "engine/RecordPath.h"
#include "engine/ResultCollector.h"
#include "engine/RunSink.h"
#include "engine/SearchQuery.h"
#include "engine/StartDirectory.h"
#include "engine/WalkDirectory.h"
#include "model/CSearchErgebnisArray.h"
#include "model/SortKey.h"

#include <utility>

namespace {

constexpr SortKey NAME_ORDER[] = {{COL_DIRECTORY, 1}, {COL_FILENAME, 1}, {COL_EXTENSION, 1}, {SORT_END, 0}};
constexpr SortKey DUPLICATE_ORDER[] = {{COL_CHECKSUM, 1}, {COL_SIZE, 1}, {COL_FILENAME, 1}, {SORT_END, 0}};

}  // namespace

CSearchRun::CSearchRun(RunSink& sink) : m_sink(sink)
{
}

const SortKey* CSearchRun::FinalSortKeys(bool duplicates)
{
    return duplicates ? DUPLICATE_ORDER : NAME_ORDER;
}

// The start directory is opened once: the walk lists that very directory,
// and the lists keep its identity for the checks before a removal.
void CSearchRun::Run(const SearchQuery& query, std::stop_token stop)
{
    StartDirectory start(query.nativeDirectory());
    m_sink.onStarted({start.Root()});
    Search(query, start, stop);
    m_sink.onFinished({stop.stop_requested(), FinalSortKeys(query.findsDuplicates())});
}

// The records live only here: a million of them take a while to free, and
// the run's end is reported once they are gone.
void CSearchRun::Search(const SearchQuery& query, StartDirectory& start, std::stop_token stop)
{
    CSearchErgebnisArray results;
    Walk(query, start, results, stop);
    MatchContent(query, results, stop);
    if (query.findsDuplicates()) {
        CDuplicatePass pass(m_sink, stop, m_ticks);
        pass.setWorkerThreads(m_nWorkerThreads);
        pass.Run(results);
    }
}

void CSearchRun::Walk(const SearchQuery& query, StartDirectory& start, CSearchErgebnisArray& results,
                      std::stop_token stop)
{
    ResultCollector collector(query, results, m_sink, std::move(stop), m_ticks);
    WalkContext context;
    context.bRecursive = query.isRecursive();
    context.bIncludeDirectories = query.includesDirectories();
    context.startDirectoryFd = start.Release();
    if (!query.exclusions().isEmpty())
        context.exclusions = &query.exclusions();
    context.bOneFileSystem = query.staysOnFileSystem();
    context.bSkipSystem = query.skipsSystemFolders();
    WalkDirectory(query.nativeDirectory(), context, collector);
}

void CSearchRun::MatchContent(const SearchQuery& query, CSearchErgebnisArray& results, std::stop_token stop)
{
    const int count = results.GetCount();
    ProgressThrottle throttle(m_ticks);
    // Without strings nothing is read, so there is nothing for workers to do.
    const int threads = query.strings().isEmpty() ? 1 : m_nWorkerThreads;
    // Declared before the workers, which use them until they are joined.
    std::vector<CContentMatcher> matchers = MakeMatchers(threads, stop);
    for (CContentMatcher& matcher : matchers) {
        matcher.setDocumentSearch(query.searchesDocuments());
        matcher.setPatternSearch(query.usesPatterns());
    }
    // Position k is record count-1-k: the phase goes from the last to the first.
    OrderedWorkers<ContentOutcome> readers(threads, static_cast<std::size_t>(count),
                                           [&](std::size_t position, int worker) {
                                               const int index = count - 1 - static_cast<int>(position);
                                               return ReadRecord(query, results.GetAt(index),
                                                                 matchers[static_cast<std::size_t>(worker)]);
                                           });
    m_sink.onPhaseStarted(RunPhase::Reading, count);
    for (int i = count - 1, k = 0; i >= 0; --i, ++k) {
        ApplyOutcome(query, results, i, readers.Take());
        if (throttle.isDue())
            m_sink.onProgress(k, count);
        if (stop.stop_requested())
            break;
    }
    // Records leave only by marking in the loop, so that no index moves
    // while workers read them; they are joined before the gaps close.
    readers.Stop();
    results.RemoveMarked();
    m_sink.onPhaseEnded();
}

// Every matcher stops between two pieces of a file once the run is asked to.
std::vector<CContentMatcher> CSearchRun::MakeMatchers(int count, std::stop_token stop)
{
    std::vector<CContentMatcher> matchers(static_cast<std::size_t>(count));
    for (CContentMatcher& matcher : matchers)
        matcher.setCancelCheck([stop] { return stop.stop_requested(); });
    return matchers;
}

CSearchRun::ContentOutcome CSearchRun::ReadRecord(const SearchQuery& query, const CSearchErgebnis& record,
                                                  CContentMatcher& matcher)
{
    ContentOutcome outcome;
    // A link's content is never read: with search strings it is no result.
    if (query.strings().isEmpty()) {
        outcome.isFound = true;
    } else if (record.m_bSymLink) {
        return outcome;
    } else if (record.m_bSpecialFile) {
        outcome.failure = {ReadFailure::Kind::File, FileErrorCause::AccessDenied, 0};
    } else {
        // A file the walk left unstatted takes its size and time from the
        // open file; only a kept record needs them.
        const bool statOnOpen = query.statsOnOpen();
        outcome.isFound = matcher.FindStringsInFile(
            record.Path(), NativePathOf(record), record.m_nSize, query.isCaseSensitive(), query.honoursUnicode(),
            query.strings(), outcome.found, outcome.failure, statOnOpen ? &outcome.opened : nullptr);
        outcome.hasStatus = statOnOpen;
    }
    return outcome;
}

void CSearchRun::ApplyOutcome(const SearchQuery& query, CSearchErgebnisArray& results, int index,
                              const ContentOutcome& outcome)
{
    CSearchErgebnis& record = results.GetAt(index);
    if (outcome.isFound) {
        if (outcome.hasStatus) {
            record.m_nSize = outcome.opened.nSize;
            record.m_dtModified = COleDateTime::FromFileTime(outcome.opened.modified);
            record.m_identity = outcome.opened.identity;
            record.m_bHardLinked = outcome.opened.hardLinked;
        }
        record.SetFound(outcome.found);
        if (!query.findsDuplicates())
            m_sink.onResults({&record, 1});
    } else {
        results.MarkForRemoval(index);
    }
    if (outcome.failure.isFailed()) {
        const RunError error {record.Path(), record.NativeBytes(), RunError::Stage::Content, outcome.failure};
        m_sink.onErrors({&error, 1});
    }
}
