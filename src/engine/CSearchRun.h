#pragma once

#include "platform/TickCount.h"

#include <algorithm>
#include <stop_token>

class ResultCollector;
class RunSink;
class SearchQuery;
class StartDirectory;
struct SortKey;

// One search run: walks the tree, matches the content, optionally pairs
// duplicates, and reports results, error rows, progress and its end to a
// sink. The window (on a thread of its own), the command-line front end and
// the tests drive the same object.
//
// A stop request never skips a step: each phase notices it at its next item
// (inside a long file at its next piece) and ends early, and onFinished
// always follows.
class CSearchRun
{
public:
    explicit CSearchRun(RunSink& sink);

    // The clock of every progress throttle of the run (walk included).
    void setTickSource(TickSource ticks) { m_ticks = std::move(ticks); }
    // Threads that read and hash files ahead of the run's own thread, which
    // still reports everything in order. 1: the run reads them itself.
    void setWorkerThreads(int threads) { m_nWorkerThreads = std::max(1, threads); }

    void Run(const SearchQuery& query, std::stop_token stop = {});

    // The order of the lists after a run.
    static const SortKey* FinalSortKeys(bool duplicates);

private:
    void Search(const SearchQuery& query, StartDirectory& start, std::stop_token stop);
    static void Walk(const SearchQuery& query, StartDirectory& start, ResultCollector& collector);

    RunSink& m_sink;
    TickSource m_ticks = DefaultTickSource();
    int m_nWorkerThreads = 1;
};
