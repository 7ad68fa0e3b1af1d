#pragma once

#include "engine/CContentMatcher.h"
#include "model/CFormValues.h"
#include "platform/TickCount.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

class CDocument;
class CRunFeedback;
class CSearchData;
class CSearchErgebnis;
class CView;
class StartDirectory;
struct SearchRoot;
struct SortKey;

// One search run: validates the form's values, walks the tree, matches the
// content, optionally pairs duplicates, and announces results, errors, the
// counts and the final sort through the document's broadcast. The window,
// the command-line front end and the tests drive the same object.
//
// Validation messages go to the feedback's ShowMessage and nothing is
// broadcast then. A raised cancel flag never skips a step: each phase notices
// it at its next progress update, and the counts and the sort always follow.
class CSearchRun
{
public:
    // busy: the document's flag, set from the end of validation to the end of
    // the run (also when the run is left by an exception).
    CSearchRun(CRunFeedback& feedback, CDocument& document, CView* sender, std::atomic<bool>& busy);

    // The clock of every progress throttle of the run (walk included).
    void setTickSource(TickSource ticks) { m_ticks = std::move(ticks); }
    // Threads that read and hash files ahead of the run's own thread, which
    // still announces everything in order. 1: the run reads them itself.
    void setWorkerThreads(int threads) { m_nWorkerThreads = std::max(1, threads); }

    // False when a validation message stopped the run before it began.
    // values is the run's own copy: the form may change (a document opened
    // while the run lets the user act) without changing the run.
    // nativeDirectory: the start directory's own bytes where the caller has
    // them (a command-line argument); the text of values.m_strDirectory has
    // lost the bytes that are not valid in the locale's encoding.
    bool Run(CFormValues values, const QByteArray& nativeDirectory = {});

    // The key list sent with HINT_SORT at the end of a run.
    static const SortKey* FinalSortKeys(bool duplicates);

private:
    struct Bounds
    {
        QByteArray nativeDirectory;  // normalised
        std::int64_t sizeFrom = -1;  // -1 also while the size filter is off
        std::int64_t sizeTo = -1;
    };

    bool Validate(const CFormValues& values, const QByteArray& nativeDirectory, Bounds& bounds);
    bool ConvertSizes(const CFormValues& values, Bounds& bounds);
    void AnnounceClear(const SearchRoot& root);
    void Walk(const CFormValues& values, const Bounds& bounds, const QStringList& strings, CSearchData& request,
              StartDirectory& start);
    // What reading one record found; prepared on any thread.
    struct ContentOutcome
    {
        bool isFound = false;
        QString found;
        QString error;
        bool hasStatus = false;  // opened holds the open file's size and time
        OpenedFileStatus opened;
    };

    void MatchContent(const CFormValues& values, const QStringList& strings, CSearchData& request);
    std::vector<CContentMatcher> MakeMatchers(int count, const PieceReader::CancelCheck& inlineCheck);
    static ContentOutcome ReadRecord(const CFormValues& values, const QStringList& strings, bool statOnOpen,
                                     const CSearchErgebnis& record, CContentMatcher& matcher);
    void ApplyOutcome(const CFormValues& values, CSearchData& request, int index, const ContentOutcome& outcome);
    void Finish(bool duplicates);

    CRunFeedback& m_feedback;
    CDocument& m_document;
    CView* m_sender;
    std::atomic<bool>& m_busy;
    TickSource m_ticks = DefaultTickSource();
    int m_nWorkerThreads = 1;
};
