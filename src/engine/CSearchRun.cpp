#include "engine/CSearchRun.h"

#include "engine/CDuplicatePass.h"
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
    {
        // Workers stat and read what the walk keeps while it goes on.
        ResultCollector collector(query, results, m_sink, stop, m_ticks, m_nWorkerThreads);
        Walk(query, start, collector);
        collector.Finish();
    }
    if (query.findsDuplicates()) {
        CDuplicatePass pass(m_sink, stop, m_ticks);
        pass.setWorkerThreads(m_nWorkerThreads);
        pass.Run(results);
    }
}

void CSearchRun::Walk(const SearchQuery& query, StartDirectory& start, ResultCollector& collector)
{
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
