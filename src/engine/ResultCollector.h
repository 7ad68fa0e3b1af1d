#pragma once

#include "engine/ProgressThrottle.h"
#include "engine/WalkVisitor.h"
#include "platform/TickCount.h"

#include <QByteArray>
#include <QString>

class CDocument;
class CSearchData;
class CSearchErgebnis;
class CView;

// The search run's walk visitor, for one run. Counts every reported entry; at
// most every WALK_STATUS_INTERVAL ms shows the directory (when it changed)
// and the count on the request's m_pMainFrame and stops the walk when its
// CheckCancel says so, right after the entry. Applies the name filter, and
// only for names that pass stats the entry for the date and size filters; an
// entry that passes all three is appended to the request's m_arrResults.
// Symbolic links become records with m_bSymLink set.
//
// An entry that cannot be statted (it vanished, or its directory can be
// listed but not searched) is an error row (HINT_ADD_ERROR), never a result.
// So is a directory that could not be listed for any reason other than having
// vanished, and the start directory whatever the reason.
//
// With the request's m_bStatOnOpen and neither date nor size filter on, a
// regular file that passes the name filter is appended unstatted (size 0,
// null date): the content phase fills both in from the open file.
class ResultCollector : public WalkVisitor
{
public:
    ResultCollector(CSearchData& request, CDocument& document, CView* sender, TickSource ticks = DefaultTickSource());

    WalkAction OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry) override;
    WalkAction OnWalkError(const WalkError& error) override;

private:
    // The throttled status update; true when the user cancelled.
    bool UpdateStatus(const WalkDirectoryPath& directory);
    void Collect(const WalkDirectoryPath& directory, const WalkEntry& entry);
    CSearchErgebnis& AddResult(const WalkDirectoryPath& directory, const WalkEntry& entry);
    void AnnounceError(const QString& path, int osError, const QByteArray& nativePath);

    CSearchData& m_request;
    CDocument& m_document;
    CView* m_sender;
    ProgressThrottle m_throttle;
    int m_entries = 0;
    QString m_lastDirectory;
};
