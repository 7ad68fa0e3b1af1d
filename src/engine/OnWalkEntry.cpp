/*
 * Works through each entry of the directory walk with small filters and a throttled status update.
 * OnWalkEntry counts the entry and lets updateStatus report progress and poll for cancellation. It
 * then runs the name, date and size tests in that order and appends a record through addResult.
 * ASCII names skip decoding: they are matched on their bytes and joined into the path as Latin-1.
 * The record's native path bytes are stored only when the name or the directory holds a non-ASCII
 * byte.
 */
#include "engine/OnWalkEntry.h"

#include "engine/CRunFeedback.h"
#include "engine/CSearchData.h"
#include "engine/Constants.h"
#include "engine/MatchWildcard.h"
#include "platform/AsciiCase.h"

#include <algorithm>

namespace {

bool equalFoldingAsciiLetters(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAsciiUpper(a[i]) != FoldAsciiUpper(b[i]))
            return false;
    }
    return true;
}

void updateStatus(const QString& directory, CSearchData& request, WalkContext& context)
{
    WalkProgress& progress = request.m_walkProgress;
    const std::uint32_t now = progress.m_tickSource();
    // The unsigned difference survives a wrapping tick counter: last 0xFFFFFFF0 and now 0x10 give
    // 32. The tick advances even when there is no feedback target.
    if (static_cast<std::uint32_t>(now - progress.m_nLastTick) < WALK_STATUS_INTERVAL)
        return;
    progress.m_nLastTick = now;
    CRunFeedback* feedback = request.m_pMainFrame;
    if (!feedback)
        return;
    // The status text is replaced only when the directory differs beyond ASCII letter case.
    if (!equalFoldingAsciiLetters(directory, progress.m_strLastDirectory)) {
        progress.m_strLastDirectory = directory;
        feedback->SetStatusText(directory);
    }
    feedback->SetFileCount(progress.m_nEntries);
    // Cancellation is polled only at these throttled moments.
    context.bCancel = feedback->CheckCancel();
}

template <typename Name>
bool matchesAnyPattern(const Name& name, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (MatchWildcard(name, pattern))
            return true;
    }
    return false;
}

// ASCII names are matched on their bytes, so only names that pass are decoded.
bool passesName(const WalkEntry& entry, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return true;
    if (entry.isAsciiName())
        return matchesAnyPattern(QLatin1String(entry.nativeName), patterns);
    return matchesAnyPattern(entry.Name(), patterns);
}

bool passesDate(const COleDateTime& modified, const CSearchData& request)
{
    return !request.m_bUseDate || (request.m_dateFrom <= modified && modified <= request.m_dateTo);
}

bool passesSize(std::uint64_t size, const CSearchData& request)
{
    if (!request.m_bUseSize)
        return true;
    // -1 leaves a bound open, and both bounds are inclusive: from 100 to -1 rejects 99 and accepts
    // 100.
    if (request.m_nSizeFrom != -1 && size < static_cast<std::uint64_t>(request.m_nSizeFrom))
        return false;
    return request.m_nSizeTo == -1 || size <= static_cast<std::uint64_t>(request.m_nSizeTo);
}

COleDateTime modifiedTime(const WalkEntry& entry)
{
    // A failed stat gives an invalid date rather than an error.
    if (!entry.Stat())
        return COleDateTime(0.0, COleDateTime::invalid);
    return COleDateTime::FromFileTime(entry.ModifiedTime());
}

// ASCII names need no decoded copy of their own.
QString joinPath(const QString& directory, const WalkEntry& entry, bool asciiName)
{
    // No separator is inserted, so directory must already end with one.
    if (!asciiName)
        return directory + entry.Name();
    const QLatin1String name(entry.nativeName);
    QString path;
    path.reserve(directory.size() + name.size());
    return path.append(directory).append(name);
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Size and time are left to the caller. An ASCII path keeps no copy of its
// bytes: they are those of its text (NativePathOf).
CSearchErgebnis& addResult(const WalkEntry& entry, const QString& directory, const QByteArray& nativeDirectory,
                           CSearchData& request)
{
    auto* record = new CSearchErgebnis;
    const bool asciiName = entry.isAsciiName();
    record->m_strPath = joinPath(directory, entry, asciiName);
    // Otherwise m_nativePath stays empty.
    if (!asciiName || !isAscii(nativeDirectory))
        record->m_nativePath = nativeDirectory + entry.nativeName;
    record->m_bDirectory = entry.bDirectory;
    record->m_bSymLink = entry.bSymLink;
    record->m_bSpecialFile = entry.bSpecialFile;
    request.m_arrResults.Add(record);
    return *record;
}

bool isStatLeftToOpen(const WalkEntry& entry, const CSearchData& request)
{
    return request.m_bStatOnOpen && !request.m_bUseDate && !request.m_bUseSize && entry.bRegularFile;
}

}  // namespace

void OnWalkEntry(const QString& directory, const QByteArray& nativeDirectory, WalkContext* context)
{
    auto& request = *static_cast<CSearchData*>(context->pUserData);
    const WalkEntry& entry = *context->pFindData;
    // Every entry is counted, including those the filters reject.
    ++request.m_walkProgress.m_nEntries;
    updateStatus(directory, request, *context);
    // The filters are pure, so the cheap name test goes first and spares the
    // stat call of names that fail it.
    if (!passesName(entry, request.m_arrPatterns))
        return;
    if (isStatLeftToOpen(entry, request)) {
        // Only the date is marked null here; m_nSize keeps the value a new record starts with.
        addResult(entry, directory, nativeDirectory, request).m_dtModified.SetStatus(COleDateTime::null);
        return;
    }
    const COleDateTime modified = modifiedTime(entry);
    if (!passesDate(modified, request) || !passesSize(entry.Size(), request))
        return;
    CSearchErgebnis& record = addResult(entry, directory, nativeDirectory, request);
    record.m_dtModified = modified;
    record.m_nSize = entry.Size();
}
