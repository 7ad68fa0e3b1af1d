#include "engine/CSearchRun.h"

#include "engine/CDuplicatePass.h"
#include "engine/CRunFeedback.h"
#include "engine/CSearchData.h"
#include "engine/NormaliseDirectory.h"
#include "engine/OrderedWorkers.h"
#include "engine/ProgressThrottle.h"
#include "engine/RecordPath.h"
#include "engine/ResultCollector.h"
#include "engine/SizeTextToBytes.h"
#include "engine/SplitList.h"
#include "engine/StartDirectory.h"
#include "engine/WalkDirectory.h"
#include "framework/CDocument.h"
#include "framework/StringTable.h"
#include "model/CFormValues.h"
#include "model/CHint.h"
#include "model/HintCodes.h"
#include "model/SortKey.h"
#include "platform/FileError.h"

#include <QFile>

#include <chrono>
#include <utility>

#include <sys/stat.h>

namespace {

constexpr SortKey NAME_ORDER[] = {{COL_DIRECTORY, 1}, {COL_FILENAME, 1}, {COL_EXTENSION, 1}, {SORT_END, 0}};
constexpr SortKey DUPLICATE_ORDER[] = {{COL_CHECKSUM, 1}, {COL_SIZE, 1}, {COL_FILENAME, 1}, {SORT_END, 0}};

// Anything (file, directory, even a dangling link) under the path.
bool existsEntry(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// Clears the busy flag however the run is left.
class BusyScope
{
public:
    explicit BusyScope(std::atomic<bool>& busy) : m_busy(busy) { m_busy.store(true); }
    ~BusyScope() { m_busy.store(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<bool>& m_busy;
};

}  // namespace

CSearchRun::CSearchRun(CRunFeedback& feedback, CDocument& document, CView* sender, std::atomic<bool>& busy)
    : m_feedback(feedback), m_document(document), m_sender(sender), m_busy(busy)
{
}

const SortKey* CSearchRun::FinalSortKeys(bool duplicates)
{
    return duplicates ? DUPLICATE_ORDER : NAME_ORDER;
}

// values by value: the run pumps events, and a document opened meanwhile must
// not change what it searches.
bool CSearchRun::Run(CFormValues values, // NOLINT(performance-unnecessary-value-param)
                     const QByteArray& nativeDirectory)
{
    Bounds bounds;
    if (!Validate(values, nativeDirectory, bounds))
        return false;

    BusyScope busy(m_busy);
    m_feedback.SetFileCount(0);
    m_feedback.m_bCancel.store(false);
    StartDirectory start(bounds.nativeDirectory);
    AnnounceClear(start.Root());

    const QStringList strings = SplitList(values.m_strSuchstrings);
    CSearchData request;
    Walk(values, bounds, strings, request, start);
    MatchContent(values, strings, request);
    if (values.m_bDuplicates) {
        CDuplicatePass pass(m_feedback, m_document, m_sender, m_ticks);
        pass.setWorkerThreads(m_nWorkerThreads);
        pass.Run(request.m_arrResults);
    }
    Finish(values.m_bDuplicates);
    return true;
}

bool CSearchRun::Validate(const CFormValues& values, const QByteArray& nativeDirectory, Bounds& bounds)
{
    // Latin-1 maps every byte to one character and back.
    bounds.nativeDirectory = nativeDirectory.isEmpty()
                                 ? QFile::encodeName(NormaliseDirectory(values.m_strDirectory))
                                 : NormaliseDirectory(QString::fromLatin1(nativeDirectory)).toLatin1();
    if (!existsEntry(bounds.nativeDirectory)) {
        m_feedback.ShowMessage(IDS_DIRECTORY_MISSING, values.m_strDirectory);
        return false;
    }
    if (values.m_bUseDate && values.m_dateFrom > values.m_dateTo) {
        m_feedback.ShowMessage(IDS_DATE_RANGE);
        return false;
    }
    return !values.m_bUseSize || ConvertSizes(values, bounds);
}

bool CSearchRun::ConvertSizes(const CFormValues& values, Bounds& bounds)
{
    int messageId = 0;
    if (!SizeTextToBytes(values.m_strSizeFrom, values.m_nSizeUnitFrom, bounds.sizeFrom, messageId)
        || !SizeTextToBytes(values.m_strSizeTo, values.m_nSizeUnitTo, bounds.sizeTo, messageId)) {
        m_feedback.ShowMessage(messageId);
        return false;
    }
    if (bounds.sizeFrom != -1 && bounds.sizeTo != -1 && bounds.sizeFrom > bounds.sizeTo) {
        m_feedback.ShowMessage(IDS_SIZE_RANGE);
        return false;
    }
    return true;
}

// The lists empty themselves; the result list keeps the start directory for
// the checks before a removal.
void CSearchRun::AnnounceClear(const SearchRoot& root)
{
    CHint hint;
    hint.m_nativePath = root.nativePath;
    hint.m_identity = root.identity;
    m_document.UpdateAllViews(m_sender, HINT_CLEAR, &hint);
}

void CSearchRun::Walk(const CFormValues& values, const Bounds& bounds, const QStringList& strings, CSearchData& request,
                      StartDirectory& start)
{
    request.m_bUseDate = values.m_bUseDate;
    request.m_dateFrom = values.m_dateFrom;
    request.m_dateTo = values.m_dateTo;
    request.m_bUseSize = values.m_bUseSize;
    request.m_nSizeFrom = bounds.sizeFrom;
    request.m_nSizeTo = bounds.sizeTo;
    request.m_pMainFrame = &m_feedback;
    request.m_arrPatterns = SplitList(values.m_strFileNames.trimmed());
    // Content matching opens every kept file anyway. Not for duplicates: after
    // a cancel the pass also meets records the content phase never opened.
    request.m_bStatOnOpen = !values.m_bUseDate && !values.m_bUseSize && !values.m_bDuplicates
                            && !strings.isEmpty();

    ResultCollector collector(request, m_document, m_sender, m_ticks);
    WalkContext context;
    context.bRecursive = values.m_bSubdirectories;
    context.bIncludeDirectories = values.m_bDirectoryNames;
    context.startDirectoryFd = start.Release();
    WalkDirectory(bounds.nativeDirectory, context, collector);
}

void CSearchRun::MatchContent(const CFormValues& values, const QStringList& strings, CSearchData& request)
{
    CSearchErgebnisArray& results = request.m_arrResults;
    const int count = results.GetCount();
    ProgressThrottle throttle(m_ticks);
    // Between files and inside one long file: the flag (Ctrl+C) every time,
    // the window's CheckCancel once per pump interval.
    ProgressThrottle pump(m_ticks, PUMP_INTERVAL);
    const auto pumpEvents = [&] { return pump.isDue() ? m_feedback.CheckCancel() : m_feedback.m_bCancel.load(); };
    // Without strings nothing is read, so there is nothing for workers to do.
    const int threads = strings.isEmpty() ? 1 : m_nWorkerThreads;
    // Declared before the workers, which use them until they are joined.
    std::vector<CContentMatcher> matchers = MakeMatchers(threads, pumpEvents);
    const bool statOnOpen = request.m_bStatOnOpen;
    // Position k is record count-1-k: the phase goes from the last to the first.
    OrderedWorkers<ContentOutcome> readers(threads, static_cast<std::size_t>(count),
                                           [&](std::size_t position, int worker) {
                                               const int index = count - 1 - static_cast<int>(position);
                                               return ReadRecord(values, strings, statOnOpen, results.GetAt(index),
                                                                 matchers[static_cast<std::size_t>(worker)]);
                                           });
    m_feedback.Progress(count, PROGRESS_START, IDS_READING_FILE);
    for (int i = count - 1, k = 0; i >= 0; --i, ++k) {
        ApplyOutcome(values, request, i, readers.Take([&] { pumpEvents(); }, std::chrono::milliseconds(PUMP_INTERVAL)));
        if (throttle.isDue()) {
            m_feedback.SetProgressStep(k, count);
            if (m_feedback.CheckCancel())
                break;
        } else if (pump.isDue()) {
            // The window gets its turn; a cancel is acted on at the next update.
            m_feedback.CheckCancel();
        }
    }
    // Dropped records are only marked in the loop, so that no index moves.
    results.RemoveMarked();
    m_feedback.Progress(0, PROGRESS_STOP);
}

// A single reader asks the window between the pieces of a long file; workers
// must not, the run's own thread does that while it waits for them.
std::vector<CContentMatcher> CSearchRun::MakeMatchers(int count, const PieceReader::CancelCheck& inlineCheck)
{
    std::vector<CContentMatcher> matchers(static_cast<std::size_t>(count));
    for (CContentMatcher& matcher : matchers) {
        if (count == 1)
            matcher.setCancelCheck(inlineCheck);
        else
            matcher.setCancelCheck([this] { return m_feedback.m_bCancel.load(); });
    }
    return matchers;
}

CSearchRun::ContentOutcome CSearchRun::ReadRecord(const CFormValues& values, const QStringList& strings,
                                                  bool statOnOpen, const CSearchErgebnis& record,
                                                  CContentMatcher& matcher)
{
    ContentOutcome outcome;
    // A link's content is never read: with search strings it is no result.
    if (strings.isEmpty()) {
        outcome.isFound = true;
    } else if (record.m_bSymLink) {
        return outcome;
    } else if (record.m_bSpecialFile) {
        outcome.error = FileErrorMessage(FileErrorCause::AccessDenied, record.Path());
    } else {
        // A file the walk left unstatted takes its size and time from the
        // open file; only a kept record needs them.
        outcome.isFound = matcher.FindStringsInFile(record.Path(), NativePathOf(record), record.m_nSize,
                                                    values.m_bCaseSensitive, values.m_bUnicode, strings,
                                                    outcome.found, outcome.error,
                                                    statOnOpen ? &outcome.opened : nullptr);
        outcome.hasStatus = statOnOpen;
    }
    return outcome;
}

void CSearchRun::ApplyOutcome(const CFormValues& values, CSearchData& request, int index,
                              const ContentOutcome& outcome)
{
    CSearchErgebnis& record = request.m_arrResults.GetAt(index);
    if (outcome.isFound) {
        if (outcome.hasStatus) {
            record.m_nSize = outcome.opened.nSize;
            record.m_dtModified = COleDateTime::FromFileTime(outcome.opened.modified);
            record.m_identity = outcome.opened.identity;
        }
        record.SetFound(outcome.found);
        if (!values.m_bDuplicates) {
            CHint hint = CHint::fromResult(record);
            m_document.UpdateAllViews(m_sender, HINT_ADD_RESULT, &hint);
        }
    } else {
        request.m_arrResults.MarkForRemoval(index);
    }
    if (!outcome.error.isEmpty()) {
        CHint errorHint = CHint::fromError(record.Path(), outcome.error, record.NativeBytes());
        m_document.UpdateAllViews(m_sender, HINT_ADD_ERROR, &errorHint);
    }
}

void CSearchRun::Finish(bool duplicates)
{
    m_document.UpdateAllViews(m_sender, HINT_RESULT_COUNT);
    m_document.UpdateAllViews(m_sender, HINT_ERROR_COUNT);
    CHint sort;
    sort.m_pSortCriteria = FinalSortKeys(duplicates);
    m_document.UpdateAllViews(nullptr, HINT_SORT, &sort);
}
