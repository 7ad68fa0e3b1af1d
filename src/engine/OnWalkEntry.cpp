#include "engine/OnWalkEntry.h"

#include "engine/CRunFeedback.h"
#include "engine/CSearchData.h"
#include "engine/Constants.h"
#include "engine/SearchRequestRules.h"

namespace {

QChar foldAsciiLetter(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 0x20) : c;
}

bool equalFoldingAsciiLetters(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAsciiLetter(a[i]) != foldAsciiLetter(b[i]))
            return false;
    }
    return true;
}

void updateStatus(const QString& directory, CSearchData& request, WalkContext& context)
{
    WalkProgress& progress = request.m_walkProgress;
    const std::uint32_t now = progress.m_tickSource();
    if (static_cast<std::uint32_t>(now - progress.m_nLastTick) < WALK_STATUS_INTERVAL)
        return;
    progress.m_nLastTick = now;
    CRunFeedback* feedback = request.m_pMainFrame;
    if (!feedback)
        return;
    if (!equalFoldingAsciiLetters(directory, progress.m_strLastDirectory)) {
        progress.m_strLastDirectory = directory;
        feedback->SetStatusText(directory);
    }
    feedback->SetFileCount(progress.m_nEntries);
    context.bCancel = feedback->CheckCancel();
}

bool passesName(const QString& name, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return true;
    for (const QString& pattern : patterns) {
        if (MatchWildcard(name, pattern))
            return true;
    }
    return false;
}

bool passesDate(const COleDateTime& modified, const CSearchData& request)
{
    return !request.m_bUseDate || (request.m_dateFrom <= modified && modified <= request.m_dateTo);
}

bool passesSize(std::uint64_t size, const CSearchData& request)
{
    if (!request.m_bUseSize)
        return true;
    if (request.m_nSizeFrom != -1 && size < static_cast<std::uint64_t>(request.m_nSizeFrom))
        return false;
    return request.m_nSizeTo == -1 || size <= static_cast<std::uint64_t>(request.m_nSizeTo);
}

COleDateTime modifiedTime(const WalkEntry& entry)
{
    if (!entry.Stat())
        return COleDateTime(0.0, COleDateTime::invalid);
    return COleDateTime::FromFileTime(entry.ModifiedTime());
}

void addResult(const WalkEntry& entry, const QString& directory, const QByteArray& nativeDirectory,
               const COleDateTime& modified, CSearchData& request)
{
    auto* record = new CSearchErgebnis;
    record->m_strPath = directory + entry.name;
    record->m_nativePath = nativeDirectory + entry.nativeName;
    record->m_dtModified = modified;
    record->m_nSize = entry.Size();
    record->m_bDirectory = entry.bDirectory;
    record->m_bSymLink = entry.bSymLink;
    request.m_arrResults.Add(record);
}

}  // namespace

void OnWalkEntry(const QString& directory, const QByteArray& nativeDirectory, WalkContext* context)
{
    auto& request = *static_cast<CSearchData*>(context->pUserData);
    const WalkEntry& entry = *context->pFindData;
    ++request.m_walkProgress.m_nEntries;
    updateStatus(directory, request, *context);
    // The filters are pure, so the cheap name test goes first and spares the
    // stat call of names that fail it.
    if (!passesName(entry.name, request.m_arrPatterns))
        return;
    const COleDateTime modified = modifiedTime(entry);
    if (passesDate(modified, request) && passesSize(entry.Size(), request))
        addResult(entry, directory, nativeDirectory, modified, request);
}
