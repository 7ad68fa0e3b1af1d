#pragma once

#include "engine/ProgressThrottle.h"
#include "engine/WalkVisitor.h"
#include "platform/TickCount.h"

#include <QByteArray>
#include <QString>

#include <stop_token>

class CSearchErgebnis;
class CSearchErgebnisArray;
class RunSink;
class SearchQuery;

// The search run's walk visitor, for one run. Counts every reported entry; at
// most every WALK_STATUS_INTERVAL ms reports the directory (when it changed)
// and the count to the sink. Stops the walk right after the entry during
// which a stop was requested. Applies the name filter, and only for names
// that pass stats the entry for the date and size filters; an entry that
// passes all three is appended to the results. Symbolic links become records
// with m_bSymLink set.
//
// An entry that cannot be statted (it vanished, or its directory can be
// listed but not searched) is an error row, never a result. So is a
// directory that could not be listed for any reason other than having
// vanished, and the start directory whatever the reason.
//
// When the query stats on open, a regular file that passes the name filter
// is appended unstatted (size 0, null date): the content phase fills both
// in from the open file.
class ResultCollector : public WalkVisitor
{
public:
    ResultCollector(const SearchQuery& query, CSearchErgebnisArray& results, RunSink& sink, std::stop_token stop = {},
                    TickSource ticks = DefaultTickSource());

    WalkAction OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry) override;
    WalkAction OnWalkError(const WalkError& error) override;

private:
    void UpdateStatus(const WalkDirectoryPath& directory);
    void Collect(const WalkDirectoryPath& directory, const WalkEntry& entry);
    CSearchErgebnis& AddResult(const WalkDirectoryPath& directory, const WalkEntry& entry);
    void AnnounceError(const QString& path, int osError, const QByteArray& nativePath);

    const SearchQuery& m_query;
    CSearchErgebnisArray& m_results;
    RunSink& m_sink;
    std::stop_token m_stop;
    bool m_statOnOpen;
    ProgressThrottle m_throttle;
    int m_entries = 0;
    QString m_lastDirectory;
};
