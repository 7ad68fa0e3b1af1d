#include "engine/ResultCollector.h"

#include "engine/CRunFeedback.h"
#include "engine/CSearchData.h"
#include "engine/Constants.h"
#include "engine/MatchWildcard.h"
#include "framework/CDocument.h"
#include "model/CHint.h"
#include "model/HintCodes.h"
#include "platform/AsciiCase.h"
#include "platform/FileError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>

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
    if (request.m_nSizeFrom != -1 && size < static_cast<std::uint64_t>(request.m_nSizeFrom))
        return false;
    return request.m_nSizeTo == -1 || size <= static_cast<std::uint64_t>(request.m_nSizeTo);
}

// ASCII names need no decoded copy of their own.
QString joinPath(const WalkDirectoryPath& directory, const WalkEntry& entry, bool asciiName)
{
    if (!asciiName)
        return directory.Text() + entry.Name();
    const QLatin1String name(entry.nativeName);
    QString path;
    path.reserve(directory.Text().size() + name.size());
    return path.append(directory.Text()).append(name);
}

// The exact bytes, kept only where they are not those of the text encoded.
QByteArray nativePathUnlessAscii(const WalkDirectoryPath& directory, const WalkEntry& entry, bool asciiName)
{
    if (asciiName && directory.isAscii())
        return {};
    return directory.Native().toByteArray() + entry.nativeName;
}

bool isStatLeftToOpen(const WalkEntry& entry, const CSearchData& request)
{
    return request.m_bStatOnOpen && !request.m_bUseDate && !request.m_bUseSize && entry.bRegularFile;
}

// Directories below the start that vanished since their parent was listed
// (or were swapped for a file or link) are left out without a word. One the
// user may not list is a row: that part of the tree was not searched.
bool isSilentlySkipped(const WalkError& error)
{
    if (error.startDirectory)
        return false;
    switch (error.osError) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return true;
    default:
        return false;
    }
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

ResultCollector::ResultCollector(CSearchData& request, CDocument& document, CView* sender, TickSource ticks)
    : m_request(request), m_document(document), m_sender(sender),
      // The first status update comes with the first entry.
      m_throttle(std::move(ticks), WALK_STATUS_INTERVAL, 0)
{
}

WalkAction ResultCollector::OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    ++m_entries;
    const bool cancelled = UpdateStatus(directory);
    // The filters are pure, so the cheap name test goes first and spares the
    // stat call of names that fail it.
    if (passesName(entry, m_request.m_arrPatterns))
        Collect(directory, entry);
    return cancelled ? WalkAction::Stop : WalkAction::Continue;
}

WalkAction ResultCollector::OnWalkError(const WalkError& error)
{
    if (!isSilentlySkipped(error)) {
        AnnounceError(QFile::decodeName(error.nativePath), error.osError,
                      isAscii(error.nativePath) ? QByteArray() : error.nativePath);
    }
    return WalkAction::Continue;
}

bool ResultCollector::UpdateStatus(const WalkDirectoryPath& directory)
{
    if (!m_throttle.isDue())
        return false;
    CRunFeedback* feedback = m_request.m_pMainFrame;
    if (!feedback)
        return false;
    if (!equalFoldingAsciiLetters(directory.Text(), m_lastDirectory)) {
        m_lastDirectory = directory.Text();
        feedback->SetStatusText(m_lastDirectory);
    }
    feedback->SetFileCount(m_entries);
    return feedback->CheckCancel();
}

void ResultCollector::Collect(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    if (isStatLeftToOpen(entry, m_request)) {
        AddResult(directory, entry).m_dtModified.SetStatus(COleDateTime::null);
        return;
    }
    // Without its size and date an entry would pass for an empty file.
    if (!entry.Stat()) {
        const bool asciiName = entry.isAsciiName();
        AnnounceError(joinPath(directory, entry, asciiName), entry.StatError(),
                      nativePathUnlessAscii(directory, entry, asciiName));
        return;
    }
    const COleDateTime modified = COleDateTime::FromFileTime(entry.ModifiedTime());
    if (!passesDate(modified, m_request) || !passesSize(entry.Size(), m_request))
        return;
    CSearchErgebnis& record = AddResult(directory, entry);
    record.m_dtModified = modified;
    record.m_nSize = entry.Size();
    record.m_identity = entry.Identity();
}

// Size and time are left to the caller.
CSearchErgebnis& ResultCollector::AddResult(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    CSearchErgebnis& record = m_request.m_arrResults.Add();
    const bool asciiName = entry.isAsciiName();
    // The folder's text is decoded once per directory and shared by its records.
    record.m_strFolder = directory.Text();
    record.m_strName = asciiName ? QString(QLatin1String(entry.nativeName)) : entry.Name();
    record.SetNativeBytes(nativePathUnlessAscii(directory, entry, asciiName));
    record.m_bDirectory = entry.bDirectory;
    record.m_bSymLink = entry.bSymLink;
    record.m_bSpecialFile = entry.bSpecialFile;
    return record;
}

void ResultCollector::AnnounceError(const QString& path, int osError, const QByteArray& nativePath)
{
    CHint hint = CHint::fromError(path, FileErrorMessage(FileErrorCauseFromErrno(osError), path), nativePath);
    m_document.UpdateAllViews(m_sender, HINT_ADD_ERROR, &hint);
}
