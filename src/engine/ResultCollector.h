#pragma once

#include "engine/CContentMatcher.h"
#include "engine/EntryExamination.h"
#include "engine/OrderedPipeline.h"
#include "engine/ProgressThrottle.h"
#include "engine/WalkVisitor.h"
#include "platform/TickCount.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <stop_token>
#include <vector>

class CSearchErgebnis;
class CSearchErgebnisArray;
class RunSink;
class SearchQuery;

// The search run's walk visitor, for one run. Counts every reported entry; at
// most every WALK_STATUS_INTERVAL ms reports the directory (when it changed)
// and the count to the sink. Stops the walk right after the entry during
// which a stop was requested. A directory that could not be listed for any
// reason other than having vanished is an error row at once, and so is the
// start directory whatever the reason.
//
// An entry whose name passes the filter is examined (EntryExaminer: its
// stat, the date and size filters, its content): appended to the results and
// handed to a worker while the walk goes on, when one has room; else the
// walk takes its stat itself, appends it only if it passes, and leaves its
// content to Finish. Finish, the reading phase, goes over the records from
// the last to the first, reading those left (workers ahead of it): a kept
// record is announced, any other removed, and a failed one is an error row
// (an entry that could not be statted, because it vanished or its directory
// can be listed but not searched, is never a result). So any number of threads reports the same
// rows in the same order. Symbolic links become records with m_bSymLink set.
//
// When the query stats on open, a regular file is examined unstatted (size
// 0, null date): the content search fills both in from the open file.
class ResultCollector : public WalkVisitor
{
public:
    ResultCollector(const SearchQuery& query, CSearchErgebnisArray& results, RunSink& sink, std::stop_token stop = {},
                    TickSource ticks = DefaultTickSource(), int threads = 1);

    WalkAction OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry) override;
    WalkAction OnWalkError(const WalkError& error) override;

    // After the walk: the reading phase, with progress; then removes every
    // record not kept (after a stop, every one not announced).
    void Finish();

private:
    void UpdateStatus(const WalkDirectoryPath& directory);
    void Collect(const WalkDirectoryPath& directory, const WalkEntry& entry);
    void CollectHere(const WalkDirectoryPath& directory, const WalkEntry& entry, bool statOnOpen);
    CSearchErgebnis& AddResult(const WalkDirectoryPath& directory, const WalkEntry& entry);
    void PrepareStat(EntryJob& job, const WalkDirectoryPath& directory, const WalkEntry& entry);
    bool HasRoom();
    void TakeExamined(bool filtered);
    void DropFiltered();
    int AnnounceFromTheLast(int count);
    void Announce(int index);
    void AnnounceError(const QString& path, int osError, const QByteArray& nativePath);

    const SearchQuery& m_query;
    CSearchErgebnisArray& m_results;
    RunSink& m_sink;
    std::stop_token m_stop;
    bool m_statOnOpen;
    TickSource m_ticks;
    ProgressThrottle m_throttle;
    int m_entries = 0;
    QString m_lastDirectory;
    // The shared directory of the entries being listed, while it is that one.
    std::shared_ptr<const SharedDirectory> m_directory;
    QString m_directoryText;
    std::atomic<int> m_openDirectories {0};
    int m_threads;
    std::vector<CContentMatcher> m_matchers;  // one per worker
    std::vector<int> m_unread;  // records whose content is left to Finish, ascending
    std::deque<int> m_examining;  // records of the jobs out, in order
    bool m_hasFiltered = false;   // a worker's filter dropped one
    EntryExaminer m_examiner;
    OrderedPipeline<EntryJob, bool> m_pipeline;
};
