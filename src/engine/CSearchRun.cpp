#include "engine/CSearchRun.h"

#include "engine/CDuplicatePass.h"
#include "engine/CRunFeedback.h"
#include "engine/CSearchData.h"
#include "engine/NormaliseDirectory.h"
#include "engine/ProgressThrottle.h"
#include "engine/RecordPath.h"
#include "engine/ResultCollector.h"
#include "engine/SizeTextToBytes.h"
#include "engine/SplitList.h"
#include "engine/WalkDirectory.h"
#include "framework/CDocument.h"
#include "framework/StringTable.h"
#include "model/CFormValues.h"
#include "model/CHint.h"
#include "model/HintCodes.h"
#include "model/SortKey.h"
#include "platform/FileError.h"

#include <QFile>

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
    m_document.UpdateAllViews(m_sender, HINT_CLEAR);

    const QStringList strings = SplitList(values.m_strSuchstrings);
    CSearchData request;
    Walk(values, bounds, strings, request);
    MatchContent(values, strings, request);
    if (values.m_bDuplicates)
        CDuplicatePass(m_feedback, m_document, m_sender, m_ticks).Run(request.m_arrResults);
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

void CSearchRun::Walk(const CFormValues& values, const Bounds& bounds, const QStringList& strings,
                      CSearchData& request)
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
    m_matcher.setCancelCheck([&] { return pump.isDue() ? m_feedback.CheckCancel() : m_feedback.m_bCancel.load(); });
    m_feedback.Progress(count, PROGRESS_START, IDS_READING_FILE);
    for (int i = count - 1, k = 0; i >= 0; --i, ++k) {
        MatchRecord(values, strings, request, i);
        if (throttle.isDue()) {
            m_feedback.SetProgressStep(k, count);
            if (m_feedback.CheckCancel())
                break;
        } else if (pump.isDue()) {
            // The window gets its turn; a cancel is acted on at the next update.
            m_feedback.CheckCancel();
        }
    }
    m_matcher.setCancelCheck({});
    // Dropped records are only marked in the loop, so that no index moves.
    results.RemoveMarked();
    m_feedback.Progress(0, PROGRESS_STOP);
}

void CSearchRun::MatchRecord(const CFormValues& values, const QStringList& strings, CSearchData& request, int index)
{
    CSearchErgebnis& record = request.m_arrResults.GetAt(index);
    QString found;
    QString error;
    // A link's content is never read: with search strings it is no result.
    const bool isFound = strings.isEmpty()
                         || (!record.m_bSymLink
                             && FindStrings(values, strings, request.m_bStatOnOpen, record, found, error));
    CHint errorHint;
    if (!error.isEmpty())
        errorHint = CHint::fromError(record.Path(), error, record.NativeBytes());
    if (isFound) {
        record.SetFound(found);
        if (!values.m_bDuplicates) {
            CHint hint = CHint::fromResult(record);
            m_document.UpdateAllViews(m_sender, HINT_ADD_RESULT, &hint);
        }
    } else {
        request.m_arrResults.MarkForRemoval(index);
    }
    if (!error.isEmpty())
        m_document.UpdateAllViews(m_sender, HINT_ADD_ERROR, &errorHint);
}

bool CSearchRun::FindStrings(const CFormValues& values, const QStringList& strings, bool statOnOpen,
                             CSearchErgebnis& record, QString& found, QString& error)
{
    if (record.m_bSpecialFile) {
        error = FileErrorMessage(FileErrorCause::AccessDenied, record.Path());
        return false;
    }
    // A file the walk left unstatted takes its size and time from the open
    // file; only a kept record needs them.
    OpenedFileStatus opened;
    const bool isFound = m_matcher.FindStringsInFile(record.Path(), NativePathOf(record), record.m_nSize,
                                                     values.m_bCaseSensitive, values.m_bUnicode, strings, found,
                                                     error, statOnOpen ? &opened : nullptr);
    if (statOnOpen && isFound) {
        record.m_nSize = opened.nSize;
        record.m_dtModified = COleDateTime::FromFileTime(opened.modified);
    }
    return isFound;
}

void CSearchRun::Finish(bool duplicates)
{
    m_document.UpdateAllViews(m_sender, HINT_RESULT_COUNT);
    m_document.UpdateAllViews(m_sender, HINT_ERROR_COUNT);
    CHint sort;
    sort.m_pSortCriteria = FinalSortKeys(duplicates);
    m_document.UpdateAllViews(nullptr, HINT_SORT, &sort);
}
